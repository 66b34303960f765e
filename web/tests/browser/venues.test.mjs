// The venue pages signed out, answered by the device's own service: a venue set up with its
// pistes and hall screens, its details changed and refused, the competition its machines feed,
// and its deletion.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';
import { catalogue, snapshot, startBrowser, submit } from './shell_support.mjs';

const en = catalogue('en');
const fr = catalogue('fr');
const pistesCount = (count) => en.venue_pistes_count_plural[count === 1 ? 'one' : 'other'].replace('{count}', count);

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

async function makeVenue(page, fields) {
  const made = await submit(page, '/venues', { country: '', pistes: '', ...fields });
  assert.ok(made.ok, JSON.stringify(made.answer));
  return made.answer.id;
}

async function openVenue(id, options) {
  const page = await browser.open(`venues/${id}`, options);
  await page.getByRole('heading', { level: 1 }).waitFor();
  return page;
}

const editorOf = (scope) => scope.getByRole('group', { name: en.pistes_label });
const hiddenPistes = (scope) => editorOf(scope).locator('input[type="hidden"][name="pistes"]').inputValue();

// The chips shown, once they are the names expected (the host reads each change first).
// The venue page's own alert; the embedded machines panel has alerts of its own.
const problemOf = (page) => page.locator('main [data-form-message] [role="alert"]');
const noteOf = (page) => page.locator('main [data-form-message] [role="status"]');

async function waitForChips(scope, names) {
  let shown = [];
  for (let tries = 0; tries < 100; tries += 1) {
    shown = await scope.locator('li.chip > span').allInnerTexts();
    if (JSON.stringify(shown) === JSON.stringify(names)) return;
    await sleep(50);
  }
  assert.deepEqual(shown, names);
}

describe('Venues list and new venue', () => {
  test('an empty list offers to add a venue', async () => {
    const page = await browser.open('venues');
    await page.getByText(en.venue_empty).waitFor();
    assert.equal(await page.title(), en.your_venues_title);
    await snapshot(page, 'venues-empty');
    await page.getByRole('main').getByRole('link', { name: en.venue_add }).first().click();
    await page.getByRole('heading', { level: 1, name: en.venue_add }).waitFor();
    assert.equal(await page.title(), en.venue_add_title);
    await page.context().close();
  });

  test('a venue set up with numbered and named pistes', async () => {
    const page = await browser.open('venues/new');
    const form = page.locator('form.new-venue');
    assert.equal(await page.getByLabel(en.country_701d02).inputValue(), 'GBR', "the browser's region");
    const from = page.getByRole('spinbutton', { name: en.pistes_range_from });
    const to = page.getByRole('spinbutton', { name: en.pistes_range_to });
    const numbered = page.getByRole('group', { name: en.pistes_add_numbered });
    const named = page.getByRole('group', { name: en.pistes_add_named });
    await form.getByText(en.pistes_empty).waitFor();
    assert.deepEqual([await from.inputValue(), await to.inputValue()], ['1', '12']);

    // A backward range adds nothing, and says why.
    await from.fill('5');
    await to.fill('3');
    await numbered.getByRole('button', { name: en.pistes_add_button }).click();
    await form.getByRole('alert').filter({ hasText: 'lower number first' }).waitFor();
    await form.getByText(en.pistes_empty).waitFor();

    await from.fill('1');
    await to.fill('8');
    await to.press('Enter');
    await waitForChips(form, ['1', '2', '3', '4', '5', '6', '7', '8']);
    await form.getByText(pistesCount(8)).waitFor();
    assert.deepEqual([await from.inputValue(), await to.inputValue()], ['9', '16'], 'the next eight are proposed');
    assert.equal(await hiddenPistes(form), '1-8');

    // Named pistes are read as a pistes box reads them: the duplicate 3 is dropped.
    const name = named.getByRole('textbox', { name: en.pistes_add_named });
    await name.fill('Final, 3');
    await named.getByRole('button', { name: en.pistes_add_button }).click();
    await waitForChips(form, ['1', '2', '3', '4', '5', '6', '7', '8', 'Final']);
    assert.equal(await name.inputValue(), '');
    await form.getByRole('button', { name: en.pistes_remove_one.replace('{value1}', 'Final') }).click();
    await waitForChips(form, ['1', '2', '3', '4', '5', '6', '7', '8']);

    // A refusal keeps the form, and fills the pistes back from the answer.
    await page.getByRole('textbox', { name: en.venue_name_label }).fill('   ');
    await page.getByRole('button', { name: en.venue_save_button }).click();
    await page.getByRole('alert').filter({ hasText: en.venue_name_required }).waitFor();
    await waitForChips(form, ['1', '2', '3', '4', '5', '6', '7', '8']);

    await page.getByRole('textbox', { name: en.venue_name_label }).fill('Salle Nord');
    await snapshot(page, 'venues-new');
    await page.getByRole('button', { name: en.venue_save_button }).click();
    await page.waitForURL(/\/venues\/[0-9a-f-]{36}$/);
    await page.getByRole('heading', { level: 1, name: 'Salle Nord' }).waitFor();
    await page.getByText(`${pistesCount(8)} · 1-8`).first().waitFor();
    assert.equal(await page.title(), `Salle Nord · ${en.your_venues_title}`);

    await page.goto(new URL('/venues', page.url()).href);
    const item = page.getByRole('main').getByRole('listitem').filter({ hasText: 'Salle Nord' });
    await item.getByText(`${pistesCount(8)} · 1-8`).waitFor();
    await item.getByText(en.venue_no_screens).waitFor();
    await snapshot(page, 'venues-list');
    await page.context().close();
  });
});

describe('Venue page', () => {
  test('hall screens are added, shown without links while signed out, and removed', async () => {
    const start = await browser.open('venues');
    const id = await makeVenue(start, { name: 'Salle des Écrans', pistes: '1-6' });
    await start.context().close();
    const page = await openVenue(id);
    const screens = page.getByRole('region', { name: en.venue_screens_heading });
    const nameBox = screens.getByRole('textbox', { name: en.venue_screen_name_label });

    await nameBox.fill('Wall TV 1');
    await screens.getByRole('textbox', { name: en.venue_screen_pistes_label }).fill('1, 2, 3, 4');
    await screens.getByRole('checkbox', { name: en.venue_screen_mirror }).check();
    await screens.getByRole('button', { name: en.venue_screen_add }).click();
    await page.getByRole('status').filter({ hasText: en.venue_screen_added }).waitFor();
    const wall = screens.getByRole('listitem', { name: 'Wall TV 1' });
    await wall.getByText(`1-4 · ${en.strip_view_mirror}`).waitFor();
    assert.equal(await nameBox.inputValue(), '', 'the add form is emptied after a success');
    assert.equal(await screens.getByRole('checkbox', { name: en.venue_screen_mirror }).isChecked(), false);

    // A name of spaces passes the browser's check but not the service's; the form keeps it.
    await nameBox.fill('   ');
    await screens.getByRole('textbox', { name: en.venue_screen_pistes_label }).fill('5');
    await screens.getByRole('button', { name: en.venue_screen_add }).click();
    await page.getByRole('alert').filter({ hasText: en.venue_screen_name_required }).waitFor();
    assert.equal(await noteOf(page).count(), 0, 'the earlier note is gone');
    assert.equal(await screens.getByRole('textbox', { name: en.venue_screen_pistes_label }).inputValue(), '5');

    await nameBox.fill('Finals TV');
    await screens.getByRole('textbox', { name: en.venue_screen_pistes_label }).fill('');
    await screens.getByRole('button', { name: en.venue_screen_add }).click();
    const finals = screens.getByRole('listitem', { name: 'Finals TV' });
    await finals.getByText(en.venue_screen_all_pistes).waitFor();
    assert.equal(await problemOf(page).count(), 0, 'a success clears the problem');

    // Signed out there is no hall address, so no links to open or copy.
    assert.equal(await screens.getByRole('button', { name: en.venue_screen_copy }).count(), 0);
    assert.equal(await screens.getByText(en.venue_screens_all_url).count(), 0);
    await snapshot(page, 'venue-screens');

    await wall.getByRole('button', { name: en.remove_c3812f }).click();
    await page.getByRole('status').filter({ hasText: en.venue_screen_removed }).waitFor();
    await wall.waitFor({ state: 'detached' });
    await finals.waitFor();
    await page.context().close();
  });

  test('pistes and details are saved; a taken name is refused in the page language and kept', async () => {
    const start = await browser.open('venues');
    const id = await makeVenue(start, { name: 'Gymnase Est', pistes: '1-4' });
    await makeVenue(start, { name: 'Halle Ouest' });
    await start.context().close();

    const page = await openVenue(id, { locale: 'fr-FR' });
    const details = page.getByRole('region', { name: fr.venue_details_heading });
    const nameBox = details.getByRole('textbox', { name: fr.venue_name_label });
    await nameBox.fill('halle ouest');
    await details.getByRole('button', { name: fr.save_these_f15a6c, exact: true }).click();
    await page.getByRole('alert').filter({ hasText: fr.venue_name_taken }).waitFor();
    assert.notEqual(fr.venue_name_taken, en.venue_name_taken);
    assert.equal(await nameBox.inputValue(), 'halle ouest', 'the typed name stays');
    await snapshot(page, 'venue-refused-fr');

    await nameBox.fill('Gymnase Est-Ouest');
    await details.getByLabel(fr.country_701d02).selectOption('FRA');
    await details.getByRole('button', { name: fr.save_these_f15a6c, exact: true }).click();
    await page.getByRole('heading', { level: 1, name: 'Gymnase Est-Ouest' }).waitFor();
    await page.getByRole('status').filter({ hasText: fr.changed_de36f4 }).waitFor();
    assert.equal(await problemOf(page).count(), 0);

    // The pistes form: four more numbered pistes after the four saved, then saved.
    const pistes = details.locator('form.pistes');
    await waitForChips(pistes, ['1', '2', '3', '4']);
    const from = pistes.getByRole('spinbutton', { name: fr.pistes_range_from });
    assert.equal(await from.inputValue(), '5');
    await from.press('Enter');
    await waitForChips(pistes, ['1', '2', '3', '4', '5', '6', '7', '8', '9', '10', '11', '12']);
    await pistes.getByRole('button', { name: fr.pistes_clear_all }).click();
    await pistes.getByText(fr.pistes_empty).waitFor();
    await pistes.getByRole('textbox', { name: fr.pistes_add_named }).fill('A, B');
    // Typed but not added: saved all the same.
    await pistes.getByRole('button', { name: fr.pistes_save }).click();
    await page.getByRole('status').filter({ hasText: fr.pistes_saved }).waitFor();
    await waitForChips(pistes, ['A', 'B']);
    await page.context().close();
  });

  test('the machines feed the competition held here that runs today, until another is chosen', async () => {
    const start = await browser.open('venues');
    const id = await makeVenue(start, { name: 'Salle Machines' });
    const today = new Date().toISOString().slice(0, 10);
    const competition = async (name, venue, starts) => {
      const made = await submit(start, '/competitions', { name, venue, country: '', starts, days: '1' });
      assert.ok(made.ok, JSON.stringify(made.answer));
      return made.answer.id;
    };
    const later = await competition('Open de printemps', 'Salle Machines', '2099-04-01');
    const running = await competition('Challenge du jour', 'Salle Machines', today);
    await competition('Ailleurs', 'Autre salle', today);

    const page = await openVenue(id);
    const choice = page.getByRole('combobox', { name: en.venue_active_competition });
    await page.waitForFunction((wanted) => document.querySelector('#venue-active-competition')?.value === wanted, running);
    const options = await choice.getByRole('option').allInnerTexts();
    assert.equal(options[0], en.venue_no_active_competition);
    assert.match(options[1], /^Open de printemps \(.+\)$/, 'those held here first');
    assert.equal(options.length, 4);
    await snapshot(page, 'venue-machines');

    // Listening only stays chosen across reads.
    const savePistes = page.getByRole('button', { name: en.pistes_save });
    await choice.selectOption('');
    await savePistes.click();
    await page.getByRole('status').filter({ hasText: en.pistes_saved }).waitFor();
    assert.equal(await choice.inputValue(), '');

    // A chosen competition deleted elsewhere gives way to the proposal at the next read.
    await choice.selectOption(later);
    const deleted = await submit(start, `/competitions/${later}`, { action: 'delete', sure: 'yes' });
    assert.ok(deleted.answer.gone);
    await savePistes.click();
    await page.waitForFunction((wanted) => document.querySelector('#venue-active-competition')?.value === wanted, running);
    await start.context().close();
    await page.context().close();
  });

  test('deleting needs the box ticked, then goes back to the list', async () => {
    const start = await browser.open('venues');
    const id = await makeVenue(start, { name: 'Salle Provisoire' });
    await start.context().close();
    const page = await openVenue(id);
    await page.getByText(en.venue_delete_summary).click();
    const button = page.getByRole('button', { name: en.delete_it_for_5bea5c });
    await button.click();
    assert.equal(await problemOf(page).count(), 0, 'the browser asks for the box first');
    await page.getByRole('checkbox', { name: en.venue_delete_confirm.replace('{value1}', 'Salle Provisoire') }).check();
    await snapshot(page, 'venue-delete');
    await button.click();
    await page.waitForURL((url) => url.pathname === '/venues');
    await page.getByRole('heading', { level: 1, name: en.your_venues }).waitFor();
    assert.equal(await page.getByRole('main').getByRole('link', { name: 'Salle Provisoire' }).count(), 0);

    // Its address now answers nothing: the page says it is not on this device.
    await page.goto(new URL(`/venues/${id}`, page.url()).href);
    await page.getByText(en.local_not_here).waitFor();
    await page.context().close();
  });
});
