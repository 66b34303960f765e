// What a new user found about their data, tried again the way they tried it: a competition
// fenced already, pistes through a venue's rename and deletion, results of an event run
// elsewhere, signing out on a laptop, and the online service out of reach.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { bridge, en, mainOf, signInThroughPanel, snapshot, startBrowser, submit, text, uuidPattern } from './competitions_support.mjs';

const pistesCount = (count) => en.venue_pistes_count_plural[count === 1 ? 'one' : 'other'].replace('{count}', count);

// The suite's own varnel-service, found by the data folder the suite script gave it (beside its
// console log), so that this suite can take the service away and no other program is touched.
function ownServicePid() {
  const dataDir = join(dirname(process.env.VARNEL_SERVICE_LOG), 'service');
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let words;
    try {
      words = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
    } catch {
      continue;
    }
    if (words[0].endsWith('varnel-service') && words.includes(dataDir)) return Number(entry);
  }
  throw new Error(`no varnel-service over ${dataDir}`);
}

// Stops the service and waits until it is gone: one still closing can take the next request and
// answer it otherwise than an absent service would.
async function stopService() {
  const pid = ownServicePid();
  process.kill(pid, 'SIGTERM');
  const gone = () => {
    try {
      // A process that has ended but is not yet reaped by the suite script stays listed as a zombie.
      return readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z') ?? true;
    } catch {
      return true;
    }
  };
  for (let tries = 0; tries < 200 && !gone(); tries += 1) await new Promise((resolve) => setTimeout(resolve, 25));
  assert.ok(gone(), 'the service did not stop');
}

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

describe('a new user’s data', () => {
  let page;
  let main;
  let boston;

  before(async () => {
    page = await browser.open('competitions/new');
    main = mainOf(page);
  });
  after(() => page?.close());

  test('a competition fenced already may be set up with a past date, signed out', async () => {
    await main.getByLabel(en.the_competitions_name_cca4a3).fill('Autumn Open 2025');
    await main.getByLabel(en.first_day_6c0f6d).fill('2025-10-04');
    await main.getByRole('button', { name: en.set_it_up_a044b6 }).click();
    await main.getByRole('alert').getByText(en.that_day_has_34b035).waitFor();

    await main.getByRole('checkbox', { name: en.its_been_fenced_31ad57 }).check();
    await main.getByRole('button', { name: en.set_it_up_a044b6 }).click();
    await page.waitForURL((url) => uuidPattern.test(url.pathname));
    await main.getByRole('heading', { level: 1, name: 'Autumn Open 2025' }).waitFor();
  });

  test('pistes set on a competition tell of the venue they save, and survive its rename and deletion', async () => {
    const made = await submit(page, '/competitions', { name: 'Boston Open', venue: 'Salle Boston, Cambridge', starts: '2099-06-05', days: '1' });
    assert.ok(made.ok, JSON.stringify(made.answer));
    boston = made.answer.id;
    const competitionPage = new URL(`/competitions/${boston}`, page.url()).href;
    await page.goto(competitionPage);
    const pistes = main.locator('#pistes');
    await pistes.getByText(en.pistes_title, { exact: true }).click();
    await pistes.getByText(text('pistes_new_venue_hint', { value1: 'Salle Boston, Cambridge' })).waitFor();
    const named = pistes.getByRole('group', { name: en.pistes_add_named });
    await named.getByRole('textbox').fill('Piste A, Piste B');
    await named.getByRole('button', { name: en.pistes_add_button }).click();
    await pistes.getByRole('button', { name: en.pistes_save }).click();
    await main.getByRole('status').getByText(text('pistes_saved_new_venue', { value1: 'Salle Boston, Cambridge' })).waitFor();
    await snapshot(page, 'new-user-pistes-new-venue', pistes);

    // Renamed on its own page: the competition follows, with its pistes and its link.
    await pistes.getByRole('link', { name: text('venue_manage_link', { value1: 'Salle Boston, Cambridge' }) }).click();
    await page.waitForURL(/\/venues\/[0-9a-f-]{36}$/);
    await page.getByRole('textbox', { name: en.venue_name_label }).fill('Salle Boston');
    await page.getByRole('button', { name: en.save_these_f15a6c, exact: true }).click();
    await page.getByRole('heading', { level: 1, name: 'Salle Boston' }).waitFor();
    const venuePage = page.url();
    await page.goto(competitionPage);
    await pistes.getByText(en.pistes_title, { exact: true }).click();
    await pistes.getByText(pistesCount(2)).waitFor();
    await pistes.getByRole('link', { name: text('venue_manage_link', { value1: 'Salle Boston' }) }).waitFor();

    // Deleted: the competitions held there keep their pistes, as the deletion promises.
    await page.goto(venuePage);
    await page.getByText(en.venue_delete_summary).click();
    await page.getByRole('checkbox', { name: text('venue_delete_confirm', { value1: 'Salle Boston' }) }).check();
    await page.getByRole('button', { name: en.delete_it_for_5bea5c }).click();
    await page.waitForURL((url) => url.pathname === '/venues');
    await page.goto(competitionPage);
    await pistes.getByText(en.pistes_title, { exact: true }).click();
    await pistes.getByText(pistesCount(2)).waitFor();
    await pistes.getByRole('button', { name: text('pistes_remove_one', { value1: 'Piste B' }) }).waitFor();
  });

  test('results of an event run elsewhere are added while signed in, and a refusal keeps the form', async () => {
    await main.getByRole('button', { name: en.local_sign_in }).click();
    await signInThroughPanel(page, 'new.user@example.org', 'Nora Newman');
    await page.goto(new URL(`/competitions/${boston}`, page.url()).href);
    await main.getByRole('heading', { name: en.organisers_0faa27 }).waitFor();

    const form = main.getByRole('form', { name: en.add_an_event_e72b77 });
    await form.getByLabel(en.weapon_171078).selectOption('epee');
    await form.getByLabel(en.who_its_for_71ef52).selectOption('women');
    await form.getByLabel(en.age_category_805aee).fill('Veteran');
    await form.getByText(en.its_results_if_4b09b7).click();
    const file = form.getByLabel(en.its_results_if_4b09b7);
    await file.setInputFiles({ name: 'results.csv', mimeType: 'text/csv', buffer: Buffer.from('Name;Club;Place\n') });
    await form.getByRole('button', { name: en.add_this_event_902a39 }).click();
    await main.getByRole('alert').getByText(en.results_not_xml).waitFor();
    assert.equal(await form.getByLabel(en.weapon_171078).inputValue(), 'epee');
    assert.equal(await form.getByLabel(en.who_its_for_71ef52).inputValue(), 'women');
    assert.equal(await form.getByLabel(en.age_category_805aee).inputValue(), 'Veteran');
    assert.equal(await file.evaluate((input) => input.files[0]?.name), 'results.csv');

    const xml = '<?xml version="1.0" encoding="UTF-8"?>\n<CompetitionIndividuelle Arme="E" Sexe="F" Categorie="V"/>\n';
    await file.setInputFiles({ name: 'results.xml', mimeType: 'application/xml', buffer: Buffer.from(xml) });
    await form.getByRole('button', { name: en.add_this_event_902a39 }).click();
    await main.getByRole('status').getByText(en.added_aa4a51).waitFor();
    await main.locator('#events').getByText(en.results_uploaded_df621e).waitFor();
    await snapshot(page, 'new-user-results-uploaded', main.locator('#events'));
  });

  test('signing out asks first, then keeps the competitions run on this laptop', async () => {
    // What the event page does when the competition is run here: its log opens on this laptop.
    const opened = await bridge(page, 'store_open', { competition: boston });
    await bridge(page, 'store_close', { handle: opened.handle });
    // Made online and never opened here.
    const online = await submit(page, '/competitions', { name: 'Online Only Open', venue: '', starts: '2099-07-01', days: '1' });
    assert.ok(online.ok, JSON.stringify(online.answer));
    await page.goto(new URL('/competitions', page.url()).href);
    await main.getByRole('link', { name: 'Online Only Open' }).waitFor();

    const sidebar = page.getByRole('navigation').filter({ has: page.getByRole('button', { name: en.sign_out_48f0d3 }) });
    await sidebar.getByRole('button', { name: en.sign_out_48f0d3 }).click();
    const dialog = page.getByRole('dialog', { name: en.sign_out_question });
    await dialog.getByText(en.sign_out_kept).waitFor();
    await dialog.getByText(en.sign_out_out_of_reach).waitFor();
    await snapshot(page, 'new-user-sign-out');
    await dialog.getByRole('button', { name: en.sign_out_stay }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.getByText('Nora Newman').first().waitFor();

    await sidebar.getByRole('button', { name: en.sign_out_48f0d3 }).click();
    await dialog.getByRole('button', { name: en.sign_out_48f0d3 }).click();
    await page.getByRole('button', { name: en.local_sign_in }).first().waitFor();
    await main.getByRole('link', { name: 'Boston Open' }).click();
    await main.getByRole('heading', { level: 1, name: 'Boston Open' }).waitFor();
    await main.locator('#events').getByText(en.results_uploaded_df621e).waitFor();
    await main.locator('#pistes').getByText(en.pistes_title, { exact: true }).click();
    await main.locator('#pistes').getByText(pistesCount(2)).waitFor();
    // Made on this laptop, so its log is here too; the one never opened here is out of reach
    // until the next sign-in, as the question said.
    await page.goto(new URL('/competitions', page.url()).href);
    await main.getByRole('link', { name: 'Boston Open' }).waitFor();
    await main.getByRole('link', { name: 'Autumn Open 2025' }).waitFor();
    assert.equal(await main.getByRole('link', { name: 'Online Only Open' }).count(), 0);
  });

  test('signed in without a connection, the page says so plainly', async () => {
    await page.getByRole('button', { name: en.local_sign_in }).first().click();
    await signInThroughPanel(page, 'new.user@example.org', 'Nora Newman');
    await stopService();

    await page.goto(new URL('/competitions/new', page.url()).href);
    await main.getByLabel(en.the_competitions_name_cca4a3).fill('Offline Open');
    await main.getByRole('button', { name: en.set_it_up_a044b6 }).click();
    const alert = main.getByRole('alert');
    await alert.getByText(en.service_offline).waitFor();
    const shown = await alert.innerText();
    for (const library of ['curl', 'Couldn', '127.0.0.1', 'port ', 'Varnel']) assert.ok(!shown.includes(library), shown);
    assert.equal(await main.getByLabel(en.the_competitions_name_cca4a3).inputValue(), 'Offline Open');
    await snapshot(page, 'new-user-offline');
  });
});
