// The competitions pages signed out, against the device's own service: the list, a new
// competition, and the competition page with its events, details, pistes and deletion.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { bridge, en, mainOf, snapshot, startBrowser, submit, text, uuidPattern } from './competitions_support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

function comingSaturday() {
  const now = new Date();
  const ahead = (6 - now.getUTCDay() + 7) % 7;
  return new Date(now.getTime() + ahead * 86_400_000).toISOString().slice(0, 10);
}

test('an empty list offers to set up the first competition', async () => {
  const page = await browser.open('competitions');
  const main = mainOf(page);
  await main.getByText(en.you_havent_set_accb50).waitFor();
  assert.equal(await page.title(), en.your_competitions_varnelevents_483f76);
  assert.equal(await main.getByRole('heading', { level: 2 }).count(), 0, 'no refereeing list');
  await snapshot(page, 'competitions-empty');
  await main.getByRole('link', { name: en.set_up_a_acd45b }).click();
  await page.waitForURL((url) => url.pathname === '/competitions/new');
  await page.close();
});

test('a competition that is on no device shows the notice with a way to sign in', async () => {
  const page = await browser.open('competitions/0f8fad5b-d9cb-469f-a165-70867728950e');
  const main = mainOf(page);
  await main.getByRole('alert').getByText(en.local_not_here).waitFor();
  await main.getByRole('button', { name: en.local_sign_in }).waitFor();
  await page.close();
});

describe('one competition from start to end', () => {
  let page;
  let main;
  let id;

  before(async () => {
    // A saved venue with a country, so typing its name chooses that country.
    const opener = await browser.open('competitions');
    const venue = await submit(opener, '/venues', { name: 'City Hall', country: 'FRA', pistes: '' });
    assert.ok(venue.ok, JSON.stringify(venue.answer));
    await opener.close();
    page = await browser.open('competitions/new');
    main = mainOf(page);
  });

  after(() => page?.close());

  const field = (key) => main.getByLabel(en[key], { exact: true });

  test('the new page proposes the coming Saturday, one day and the language’s country', async () => {
    await field('the_competitions_name_cca4a3').waitFor();
    assert.equal(await page.title(), en.set_up_a_697be3);
    assert.equal(await field('first_day_6c0f6d').inputValue(), comingSaturday());
    assert.equal(await field('how_many_days_bead77').inputValue(), '1');
    assert.equal(await field('country_701d02').inputValue(), 'GBR');

    await field('where_it_is_751c66').fill('  city hall ');
    assert.equal(await field('country_701d02').inputValue(), 'FRA');
    // A country chosen by hand afterwards stays chosen.
    await field('country_701d02').selectOption('BEL');
    assert.equal(await field('country_701d02').inputValue(), 'BEL');
  });

  test('a day gone is refused in words and everything typed is kept', async () => {
    await field('the_competitions_name_cca4a3').fill('Winter Open');
    await field('where_it_is_751c66').fill('Salle Rameau');
    await field('first_day_6c0f6d').fill('2020-01-04');
    await field('how_many_days_bead77').fill('3');
    // Not ticked as fenced already: then a past day is refused (ticked, it is accepted).
    await main.getByRole('button', { name: en.set_it_up_a044b6 }).click();

    await main.getByRole('alert').getByText(en.that_day_has_34b035).waitFor();
    assert.equal(await field('the_competitions_name_cca4a3').inputValue(), 'Winter Open');
    assert.equal(await field('where_it_is_751c66').inputValue(), 'Salle Rameau');
    assert.equal(await field('country_701d02').inputValue(), 'BEL');
    assert.equal(await field('first_day_6c0f6d').inputValue(), '2020-01-04');
    assert.equal(await field('how_many_days_bead77').inputValue(), '3', 'days from the answer’s first and last day');
    assert.equal(await main.getByRole('checkbox', { name: en.its_been_fenced_31ad57 }).isChecked(), false);
    await snapshot(page, 'competition-new-refused');
  });

  test('a good day sets it up and opens its page', async () => {
    await field('first_day_6c0f6d').fill('2099-06-05');
    await main.getByRole('button', { name: en.set_it_up_a044b6 }).click();
    await page.waitForURL((url) => uuidPattern.test(url.pathname));
    id = uuidPattern.exec(new URL(page.url()).pathname)[1];

    await main.getByRole('heading', { level: 1, name: 'Winter Open' }).waitFor();
    assert.equal(await page.title(), 'Winter Open · Varnel');
    assert.match(await main.locator('header p').innerText(), /^5\D+7 June 2099, Salle Rameau$/);
    await main.getByRole('heading', { name: `${en.events_8d14f6} (0)` }).waitFor();
    await main.getByText(en.no_events_yet_d091b9).waitFor();
    await main.getByRole('heading', { name: en.local_only }).waitFor();
    const sections = await main.getByRole('navigation', { name: en.on_this_page_b5658f }).getByRole('link').allInnerTexts();
    assert.deepEqual(sections, [en.events_8d14f6, en.competition_link_details], 'signed out: no people or publishing');
  });

  async function addEvent(weapon, gender, category) {
    await main.getByLabel(en.weapon_171078, { exact: true }).selectOption({ label: weapon });
    await main.getByLabel(en.who_its_for_71ef52, { exact: true }).selectOption({ label: gender });
    await main.getByLabel(en.age_category_805aee, { exact: true }).fill(category);
    await main.getByRole('button', { name: en.add_this_event_902a39 }).click();
  }

  const eventsHeading = (count) => main.getByRole('heading', { name: `${en.events_8d14f6} (${count})` });
  const eventLink = (title) => main.getByRole('link', { name: title, exact: true });

  test('three events are added; a twin and a results file are refused', async () => {
    await addEvent('Foil', 'Men’s', 'Senior');
    await eventsHeading(1).waitFor();
    await main.getByRole('status').getByText(en.added_aa4a51).waitFor();
    await addEvent('Épée', 'Women’s', 'Cadet');
    await eventsHeading(2).waitFor();
    await addEvent('Sabre', 'Mixed', 'Veteran');
    await eventsHeading(3).waitFor();

    // The add form starts again from its defaults after each answer.
    assert.equal(await main.getByLabel(en.age_category_805aee, { exact: true }).inputValue(), 'Senior');
    await addEvent('Foil', 'Men’s', 'Senior');
    await main.getByRole('alert').getByText(text('already_has_event', { event: 'Senior Men’s Foil' })).waitFor();
    assert.equal(await main.getByRole('status').count(), 0, 'no note beside a refusal');

    await main.getByText(en.its_results_if_4b09b7).click();
    await main.locator('input[name="results"]').setInputFiles({
      name: 'results.xml',
      mimeType: 'application/xml',
      buffer: Buffer.from('<?xml version="1.0"?><CompetitionIndividuelle/>'),
    });
    await addEvent('Foil', 'Women’s', 'Junior');
    await main.getByRole('alert').getByText(en.sign_in_needed).waitFor();
    await eventsHeading(3).waitFor();

    const link = eventLink('Senior Men’s Foil');
    const href = await link.getAttribute('href');
    assert.match(href, new RegExp(`^/competitions/${id}/events/[0-9a-f-]{36}$`));
    await snapshot(page, 'competition-events');
  });

  test('renaming changes the category only', async () => {
    const row = main.getByRole('listitem').filter({ has: page.getByRole('link', { name: 'Cadet Women’s Épée', exact: true }) });
    await row.getByText(en.event_rename, { exact: true }).click();
    await row.getByLabel(en.event_rename_category).fill('Junior');
    await row.getByRole('button', { name: en.save_the_change_d4566a }).click();
    await eventLink('Junior Women’s Épée').waitFor();
    await main.getByRole('status').getByText(en.changed_de36f4).waitFor();
    assert.equal(await eventLink('Cadet Women’s Épée').count(), 0);
  });

  test('an event without facts goes at once; one with facts asks first', async () => {
    await main.getByRole('button', { name: text('remove_value1_0ab4d0', { value1: 'Veteran Mixed Sabre' }) }).click();
    await eventsHeading(2).waitFor();
    await main.getByRole('status').getByText(en.removed_add_the_ffa183).waitFor();

    // A fencer entered in the senior foil, written to the competition's log as the event page would.
    const href = await eventLink('Senior Men’s Foil').getAttribute('href');
    const event = href.split('/').at(-1);
    const { handle } = await bridge(page, 'store_open', { competition: id });
    await bridge(page, 'store_write', { handle, batch: [{ key: `event/${event}/fencer/ab12cd34`, value: { name: 'Ada Lovelace' } }] });
    await bridge(page, 'store_close', { handle });

    await main.getByRole('button', { name: text('remove_value1_0ab4d0', { value1: 'Senior Men’s Foil' }) }).click();
    const sure = main.getByRole('checkbox', { name: en.this_event_has_2f2074 });
    await sure.waitFor();
    await main.getByRole('alert').getByText(en.tick_the_box_242ca2).waitFor();
    await eventsHeading(2).waitFor();
    await snapshot(page, 'competition-remove-confirm', sure);
    await sure.check();
    await main.getByRole('button', { name: en.yes_remove_it_1ca134 }).click();
    await eventsHeading(1).waitFor();
    await main.getByRole('status').getByText(en.removed_add_the_ffa183).waitFor();
    assert.equal(await main.getByRole('alert').count(), 0);
  });

  test('a refused change keeps the details open with what was typed, then a good one is saved', async () => {
    const details = main.locator('#competition-details');
    await details.getByText(en.change_its_name_23f86c).click();
    await details.getByLabel(en.the_competitions_name_cca4a3, { exact: true }).fill('Winter Open 2099');
    await details.getByLabel(en.first_day_6c0f6d, { exact: true }).fill('2020-02-01');
    await details.getByRole('button', { name: en.save_these_f15a6c }).click();
    await main.getByRole('alert').getByText(en.that_day_has_34b035).waitFor();
    assert.ok(await details.evaluate((element) => element.open));
    assert.equal(await details.getByLabel(en.the_competitions_name_cca4a3, { exact: true }).inputValue(), 'Winter Open 2099');
    assert.equal(await details.getByLabel(en.how_many_days_bead77, { exact: true }).inputValue(), '3');

    await details.getByLabel(en.first_day_6c0f6d, { exact: true }).fill('2099-06-06');
    await details.getByRole('button', { name: en.save_these_f15a6c }).click();
    await main.getByRole('heading', { level: 1, name: 'Winter Open 2099' }).waitFor();
    await main.getByRole('status').getByText(en.changed_de36f4).waitFor();
  });

  test('pistes are saved at the venue, which the panel then links to', async () => {
    const pistes = main.locator('#pistes');
    await pistes.getByText(en.pistes_title, { exact: true }).click();
    await pistes.getByText(text('pistes_help', { value1: 'Salle Rameau' })).waitFor();
    assert.equal(await pistes.getByRole('link', { name: text('venue_manage_link', { value1: 'Salle Rameau' }) }).count(), 0);
    await pistes.getByLabel(en.pistes_range_to).fill('8');
    await pistes.getByRole('button', { name: en.pistes_add_button }).first().click();
    await pistes.getByText('8 pistes').waitFor();
    await pistes.getByText(text('pistes_new_venue_hint', { value1: 'Salle Rameau' })).waitFor();
    await pistes.getByRole('button', { name: en.pistes_save }).click();
    await main.getByRole('status').getByText(text('pistes_saved_new_venue', { value1: 'Salle Rameau' })).waitFor();
    await pistes.getByRole('link', { name: text('venue_manage_link', { value1: 'Salle Rameau' }) }).waitFor();
    await snapshot(page, 'competition-pistes', pistes);

    await page.reload();
    await main.locator('#pistes').getByText(en.pistes_title, { exact: true }).click();
    await main.locator('#pistes').getByText('8 pistes').waitFor();
  });

  test('the list shows it with its dates, venue, events and visibility', async () => {
    await page.goto(new URL('/competitions', page.url()).href);
    const card = main.getByRole('article').filter({ has: page.getByRole('link', { name: 'Winter Open 2099' }) });
    await card.waitFor();
    const lines = await card.innerText();
    assert.match(lines, /June 2099/);
    assert.match(lines, /Salle Rameau/);
    assert.match(lines, /Junior Women’s Épée/);
    assert.match(lines, new RegExp(en.not_published_c65200));
    await snapshot(page, 'competitions-list');
    await card.getByRole('link', { name: 'Winter Open 2099' }).click();
    await page.waitForURL((url) => url.pathname === `/competitions/${id}`);
  });

  test('deleting asks to be sure and goes back to the list', async () => {
    const remove = main.locator('details').filter({ hasText: en.delete_this_competition_70ab96 });
    await remove.getByText(en.delete_this_competition_70ab96).click();
    await remove.getByRole('checkbox', { name: text('im_sure_delete_724819', { value1: 'Winter Open 2099' }) }).check();
    await remove.getByRole('button', { name: en.delete_it_for_5bea5c }).click();
    await page.waitForURL((url) => url.pathname === '/competitions');
    await main.getByText(en.you_havent_set_accb50).waitFor();
  });
});
