// The entries tab signed in against the suite's `varnel-service`: names kept off the published
// pages, one fencer at a time and all at once; the find-a-fencer box and the licence check
// answered from the service's look-ups file (event_entries.signed-in.lookups.json).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { bridge, signInThroughBridge } from './bridge_support.mjs';
import { addFencers, en, eventPath, newEvent, openStore, text } from './event_frame_support.mjs';
import { snapshot, startBrowser, submit } from './shell_support.mjs';

describe('names kept off the published pages', () => {
  let browser;
  let page;
  let main;

  before(async () => {
    browser = await startBrowser();
    page = await browser.open('competitions');
    await signInThroughBridge(page, 'ada@example.org', 'Ada Lovelace');
    const ids = await newEvent(page, { name: 'Names Open' });
    await addFencers(page, await openStore(page, ids.competition), ids.event, 3);
    await page.goto(new URL(eventPath(ids), page.url()).href);
    main = page.getByRole('main');
    await main.locator('#entry-family:enabled').waitFor();
  });

  after(() => browser?.browser.close());

  const notPublished = () => main.locator('table.entries').getByText(en.name_not_published_c841d3, { exact: true });
  const link = (key) => main.getByRole('button', { name: en[key] });

  test('one name withheld through the form, then every name, then every name published again', async () => {
    await main.getByRole('button', { name: text('change_value1_a6091e', { value1: 'Alex FENCER 002' }) }).click();
    await main.getByRole('checkbox', { name: en.keep_their_name_ec9a9b }).check();
    await main.getByRole('button', { name: en.save_the_change_d4566a }).click();
    await notPublished().waitFor();
    assert.equal(await notPublished().count(), 1);

    await link('names_hide_all').click();
    await link('names_show_all').waitFor();
    assert.equal(await notPublished().count(), 3);
    assert.equal(await link('names_hide_all').count(), 0);
    await snapshot(page, 'event-entries-names-hidden');

    await link('names_show_all').click();
    await link('names_hide_all').waitFor();
    assert.equal(await notPublished().count(), 0);
  });
});

describe('finding fencers in the service’s records', () => {
  let browser;
  let page;
  let main;

  before(async () => {
    browser = await startBrowser();
    page = await browser.open('competitions');
    await signInThroughBridge(page, 'bea@example.org', 'Bea Hart');
    const made = await submit(page, '/competitions', { name: 'Leeds Open', venue: 'Hall', country: 'GBR', starts: '2099-06-05', days: '1' });
    assert.ok(made.ok, JSON.stringify(made.answer));
    const added = await submit(page, `/competitions/${made.answer.id}`, { action: 'add', weapon: 'foil', gender: 'women', category: 'Senior' });
    assert.ok(added.ok, JSON.stringify(added.answer));
    const events = await bridge(page, 'service_read', { path: `/competitions/${made.answer.id}` });
    await page.goto(new URL(eventPath({ competition: made.answer.id, event: events.events[0].id }), page.url()).href);
    main = page.getByRole('main');
    await main.locator('#entry-family:enabled').waitFor();
  });

  after(() => browser?.browser.close());

  const box = () => main.getByRole('group', { name: en.add_from_country });
  const searchField = () => box().getByRole('searchbox', { name: en.find_fencer_label });
  const addButton = (name) => box().getByRole('button', { name: text('find_fencer_add', { value1: name }) });

  test('two letters search nothing; three search the competition’s country; a licence number finds the member', async () => {
    assert.equal(await box().getByRole('combobox', { name: en.country_701d02 }).inputValue(), 'GBR');
    await searchField().fill('an');
    await page.waitForTimeout(400);
    assert.equal(await box().getByRole('listitem').count(), 0);
    assert.equal(await box().getByText(en.find_fencer_searching).count(), 0);

    await searchField().fill('ana');
    await addButton('Ana NÚÑEZ').waitFor();
    await addButton('Tom ANAND').waitFor();
    // Only the country's fencers; a name asks nobody about membership.
    assert.equal(await addButton('Anaïs DUPONT').count(), 0);
    assert.equal(await box().getByText(en.british_fencing_30d562, { exact: false }).count(), 0);

    await searchField().fill('GBR 100234');
    await searchField().press('Enter');
    await box().getByText('British Fencing, ranked 12. Membership to 31 August 2099.').waitFor();
    assert.equal(await box().getByRole('listitem').count(), 1);
    await snapshot(page, 'event-entries-found', box());

    await addButton('Ana NÚÑEZ').click();
    await box().getByRole('status').getByText('Added Ana Núñez, Salle Boston, ranked 12. Membership to 31 August 2099.').waitFor();
    assert.equal(await searchField().inputValue(), '');
    await main.getByRole('button', { name: text('change_value1_a6091e', { value1: 'Ana NÚÑEZ' }) }).waitFor();

    // Entered once: the same fencer cannot be added twice.
    await searchField().fill('ana');
    await addButton('Ana NÚÑEZ').waitFor();
    assert.equal(await addButton('Ana NÚÑEZ').isDisabled(), true);
    assert.equal(await addButton('Tom ANAND').isDisabled(), false);
  });

  test('none found in the country, then in any', async () => {
    await searchField().fill('nobody here');
    await box().getByText(text('find_fencer_none_in', { value1: 'United Kingdom' })).waitFor();
    await box().getByRole('button', { name: en.find_fencer_try_any }).click();
    await box().getByText(en.find_fencer_none).waitFor();
    assert.equal(await box().getByRole('combobox', { name: en.country_701d02 }).inputValue(), '');
  });

  test('the licence check names who disagrees with the membership records, and why', async () => {
    const field = (key) => main.getByLabel(en[key], { exact: true });
    await field('ffe_family').fill('Ward');
    await field('ffe_given').fill('Samuel');
    await field('licence_field').fill('300300');
    await field('ranking_2ef9d5').fill('5');
    await field('ranking_2ef9d5').press('Enter');
    await main.getByRole('button', { name: text('change_value1_a6091e', { value1: 'Samuel WARD' }) }).waitFor();

    await main.getByRole('button', { name: en.check_licences_with_32439f }).click();
    const report = main.locator('.licence-check [role="status"]');
    await report.getByText(text('value1_of_value2_4cb695', { value1: 1, value2: 2, value3: en.these_dont_0b1916 })).waitFor();
    assert.equal(
      (await report.getByRole('listitem').innerText()).trim(),
      `Samuel WARD: ${text('licence_check_name', { given: 'Sam', family: 'Ward' })}; ${text('licence_check_rank', { rank: 3 })}.`,
    );
    await snapshot(page, 'event-entries-licence-check', report);
  });
});
