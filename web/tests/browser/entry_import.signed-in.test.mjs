// The ranking sources against the suite's `varnel-service`, whose look-ups file
// (entry_import.signed-in.lookups.json) holds the national ranking and the FIE's: the first fills
// the first ranking column, a second source added fills the second, and a fencer entered later
// gets their rank at once.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signInThroughBridge } from './bridge_support.mjs';
import { addFencers, en, eventPath, newEvent, openStore, partsOf, text } from './event_frame_support.mjs';
import { snapshot, startBrowser } from './shell_support.mjs';

describe('ranking sources', () => {
  let browser;
  let page;
  let main;
  let ids;
  let handle;

  before(async () => {
    browser = await startBrowser();
    page = await browser.open('competitions');
    await signInThroughBridge(page, 'ada@example.org', 'Ada Lovelace');
    // A French competition: its own country's ranking is listed first.
    ids = await newEvent(page, { name: 'Rankings Open' });
    handle = await openStore(page, ids.competition);
    const added = await addFencers(page, handle, ids.event, 3);
    // Typed ranks are left alone by the first reading of the ranking.
    assert.equal(added.length, 3);
    await page.goto(new URL(eventPath(ids), page.url()).href);
    main = page.getByRole('main');
    await main.locator('#entry-family:enabled').waitFor();
  });

  after(() => browser?.browser.close());

  const panel = () => main.locator('section.rankings');
  const line = (position) => panel().locator('li.ranking-line').nth(position);
  const columnsOf = async (column) =>
    Object.fromEntries(
      (await partsOf(page, handle, ids.event)).fencers.fencers.map((fencer) => [fencer.family, fencer[column] ?? null]),
    );

  test('two sources fill two columns; a fencer entered later is matched at once', async () => {
    await line(0).locator('.status').getByText('Classement national · Found 3 of 3 fencers.').waitFor();
    assert.equal(await panel().getByLabel(text('ranking_nth', { value1: 1 }), { exact: true }).inputValue(), 'FRA');
    // The ranks typed before the ranking was read stay as they were.
    assert.deepEqual(await columnsOf('rank'), { 'Fencer 001': 1, 'Fencer 002': 2, 'Fencer 003': 3 });

    await panel().getByRole('button', { name: `+ ${en.ranking_add}` }).click();
    const second = panel().getByLabel(text('ranking_nth', { value1: 2 }), { exact: true });
    await second.waitFor();
    await second.selectOption('fie');
    await line(1).locator('.status').getByText('FIE · Found 1 of 3 fencers. Not on it: Alex FENCER 001, Alex FENCER 002.').waitFor();
    for (let tries = 0; tries < 100 && (await columnsOf('second'))['Fencer 003'] !== 40; tries += 1) await page.waitForTimeout(100);
    assert.deepEqual(await columnsOf('second'), { 'Fencer 001': null, 'Fencer 002': null, 'Fencer 003': 40 });

    // Fencer 004 comes with a typed rank: the national ranking does not know them, the FIE's does.
    const field = (key) => main.getByLabel(en[key], { exact: true });
    await field('ffe_family').fill('Fencer 004');
    await field('ffe_given').fill('Alex');
    await field('club_72e81f').fill('Club 4');
    await field('ranking_2ef9d5').fill('9');
    await field('ranking_2ef9d5').press('Enter');
    for (let tries = 0; tries < 100 && (await columnsOf('second'))['Fencer 004'] !== 55; tries += 1) await page.waitForTimeout(100);
    assert.equal((await columnsOf('second'))['Fencer 004'], 55);
    assert.equal((await columnsOf('rank'))['Fencer 004'], 9);
    await line(1).locator('.status').getByText('Found 2 of 4 fencers.', { exact: false }).waitFor();
    await snapshot(page, 'entry-import-rankings');
  });
});
