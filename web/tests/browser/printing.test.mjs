// Printing and the downloads on the event page, against the host: each print button selects its
// block alone (pool sheets, a bracket, bout slips, results), printed to PDF on A4 (slips on US
// Letter too) and turned into pictures under the screenshots folder for a person to look at; the
// results spreadsheet and the FIE XML downloaded as files named after the event.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, readdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { bridge } from './bridge_support.mjs';
import { act, addFencers, en, eventPath, newEvent, openStore, partsOf, plural, statusLine } from './event_frame_support.mjs';
import { startBrowser } from './shell_support.mjs';

const screenshots = process.env.VARNEL_SCREENSHOTS ?? mkdtempSync(join(tmpdir(), 'printing-'));
mkdirSync(screenshots, { recursive: true });

let browser;
let setup;
let handle;
let ids;
let page;

const mainOf = (shown = page) => shown.locator('main.event-page');

async function storeOpen(shown) {
  await statusLine(shown).waitFor({ state: 'attached' });
  await shown.waitForFunction(() => !document.querySelector('main p.status')?.textContent.includes('…'));
}

async function stagePart(id) {
  return (await partsOf(setup, handle, ids.event))[`stage/${id}`];
}

async function setPlace(place, field, textTyped) {
  const answer = await act(setup, handle, ids.event, { act: 'place_set', place, field, text: textTyped, referees: [] });
  assert.equal(answer.refused, undefined, answer.refused);
}

// Every ready bout of the tableau won 15 to 4 by its top fencer, until none is ready.
async function fenceTableau() {
  for (;;) {
    const screen = (await stagePart('elimination')).screen;
    const ready = screen.groups.flatMap((group) => group.rounds.flatMap((round) => round.bouts.filter((bout) => bout.ready)));
    if (ready.length === 0) return;
    for (const bout of ready) {
      const answer = await act(setup, handle, ids.event, { act: 'tableau_hits', place: bout.place, top: '15', bottom: '4' });
      assert.equal(answer.refused, undefined, answer.refused);
    }
  }
}

// The browser's print() is the dialogue a person answers: here it notes what was selected at that
// moment and returns, and the selection stays until `afterprint`, so the page prints as chosen.
async function stubPrint(shown = page) {
  await shown.evaluate(() => {
    window.print = () => {
      const main = document.querySelector('main.event-page');
      window.printed = {
        part: main.dataset.print ?? null,
        chosen: [...main.querySelectorAll('[data-print-chosen]')].map((block) => block.dataset.printPart),
      };
    };
  });
}

// Prints the selection to PDF, turns each page into a picture and answers the pages' text.
async function printed(name, { format = 'A4', shown = page } = {}) {
  const file = join(screenshots, `${name}.pdf`);
  await shown.pdf({ path: file, format, printBackground: true });
  execFileSync('pdftoppm', ['-r', '70', '-png', file, join(screenshots, name)]);
  const pages = readdirSync(screenshots).filter((each) => each.startsWith(`${name}-`) && each.endsWith('.png')).length;
  const words = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
  return { pages, words };
}

// Chooses a print button and checks that its block, and only it, was selected when print() ran.
async function printWith(button, part) {
  await stubPrint();
  await button.click();
  await page.waitForFunction(() => window.printed !== undefined);
  assert.deepEqual(await page.evaluate(() => window.printed), { part, chosen: [part] });
}

// The page opened again on a tab, showing what the acts made through the bridge since.
async function reopen(tab) {
  await page.context().close();
  page = await browser.open(`${eventPath(ids)}#${tab}`);
  await storeOpen(page);
}

async function afterPrint() {
  await page.evaluate(() => {
    delete window.printed;
    window.dispatchEvent(new Event('afterprint'));
  });
  assert.equal(await mainOf().getAttribute('data-print'), null);
  assert.equal(await mainOf().locator('[data-print-chosen]').count(), 0);
}

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  ids = await newEvent(setup, { name: 'Print Open' });
  handle = await openStore(setup, ids.competition);
  await addFencers(setup, handle, ids.event, 12);
  await act(setup, handle, ids.event, { act: 'everyone_here' });
  await act(setup, handle, ids.event, { act: 'rounds_preset', preset: 'standard' });
  const drawn = await act(setup, handle, ids.event, { act: 'pools_draw', stage: 'pools', sizes: [6, 6] });
  assert.equal(drawn.refused, undefined, drawn.refused);
  const places = (await stagePart('pools')).tools.places;
  await setPlace(places[0].place, 'piste', 'Blue');
  await setPlace(places[0].place, 'referee', 'Marie Curie');
  // A referee typed as an e-mail address prints as an empty line.
  await setPlace(places[1].place, 'referee', 'ref@example.org');
  const pools = (await stagePart('pools')).pools.pools;
  for (const bout of pools.flatMap((pool) => pool.bouts)) {
    const answer = await act(setup, handle, ids.event, { act: 'bout_hits', bout: bout.key, right: '5', left: '3' });
    assert.equal(answer.refused, undefined, answer.refused);
  }
  const made = await act(setup, handle, ids.event, { act: 'tableau_make', stage: 'elimination' });
  assert.equal(made.refused, undefined, made.refused);
  page = await browser.open(`${eventPath(ids)}#pools`);
  await storeOpen(page);
});

after(async () => {
  await browser?.close();
});

describe('printing one block at a time', () => {
  test('the pool sheets print one pool to a page, with the box texts and the bouts without hits', async () => {
    await printWith(page.getByRole('button', { name: en.print_the_pool_076170 }), 'pools');
    const { pages, words } = await printed('printing-pools');
    assert.equal(pages, 2);
    assert.match(words, /Pool 1/);
    assert.match(words, /Blue/);
    assert.match(words, /Marie Curie/);
    // the boxes' texts: every bout was won 5 to 3
    assert.match(words, /V5?\b/);
    assert.doesNotMatch(words, /ref@example\.org/);
    assert.match(words, /Fencer \d{3} Alex v Fencer \d{3}|ALEX v |v FENCER|v Alex/i);
    for (const absent of [en.print_the_pool_076170, en.results_219c4a, en.direct_elimination_0df0c0]) assert.ok(!words.includes(absent), absent);
    await afterPrint();
  });

  test('the round ranking prints alone: its places, not the pool sheets', async () => {
    await printWith(page.getByRole('button', { name: en.print_this_ranking_b0dc92 }), 'ranking');
    const { pages, words } = await printed('printing-ranking');
    assert.equal(pages, 1);
    assert.match(words, new RegExp(en.place_e9463d));
    assert.match(words, /Fencer \d{3}|FENCER/i);
    assert.ok(!words.includes(en.print_this_ranking_b0dc92), 'no print button on paper');
    assert.ok(!words.includes('Marie Curie'), 'no pool sheet');
    await afterPrint();
  });

  test('the bracket prints its rounds without the tools', async () => {
    await reopen('elimination');
    await printWith(page.getByRole('button', { name: en.print_the_tableau_527f30 }), 'tableau');
    const { pages, words } = await printed('printing-tableau');
    assert.ok(pages >= 1);
    assert.match(words, /Table of 16/);
    assert.ok(!words.includes(en.print_the_tableau_527f30));
    assert.ok(!words.includes(en.referees_signature_4b05f8), 'no slip in the bracket');
    await afterPrint();
  });

  test('the bout slips of the ready bouts print only when asked for, on A4 and US Letter', async () => {
    const tableau = (await stagePart('elimination')).screen;
    const count = tableau.slipBouts.length;
    assert.ok(count > 0);
    await setPlace(tableau.slipBouts[0].place, 'piste', 'Red');
    await setPlace(tableau.slipBouts[0].place, 'referee', 'Ada Lovelace');
    await setPlace(tableau.slipBouts[1].place, 'referee', 'someone@example.org');
    await reopen('elimination');
    await page.waitForFunction(() => document.querySelector('.slip .line')?.textContent === 'Red');
    // Never on screen.
    assert.equal(await mainOf().locator('.slips').isVisible(), false);

    const button = page.getByRole('button', { name: plural('print_value1_bout_02184a_plural', count, { value1: count }) });
    for (const format of ['A4', 'Letter']) {
      // Printing ends with `afterprint`, which takes the selection away: each paper size is asked
      // for again.
      await printWith(button, 'slips');
      const { words } = await printed(`printing-slips-${format.toLowerCase()}`, { format });
      assert.equal(words.split(en.referees_signature_4b05f8).length - 1, count, format);
      // the page's heading, then each slip's
      assert.equal(words.split('Senior Men’s Foil').length - 1, count + 1, format);
      assert.match(words, /Red/);
      assert.match(words, /Ada Lovelace/);
      assert.doesNotMatch(words, /example\.org/);
      assert.match(words, /To 15 hits\. Winner/);
      assert.match(words, /Table of 16, bout \d/);
      assert.doesNotMatch(words, /DE \d/);
      assert.match(words, /\b1\s+2\s+3\s+4\s+5\s+6\s+7\s+8\s+9\s+10\s+11\s+12\s+13\s+14\s+15\b/, 'tally cells to 15');
    }
    await afterPrint();
  });

  test('without a selection every block prints but the slips', async () => {
    const { words } = await printed('printing-everything');
    assert.match(words, /Pool 1/);
    assert.match(words, /Table of 16/);
    assert.ok(!words.includes(en.referees_signature_4b05f8));
  });

  test('with no ready bout the slips button is disabled', async () => {
    await fenceTableau();
    await reopen('elimination');
    const button = page.getByRole('button', { name: plural('print_value1_bout_02184a_plural', 0, { value1: 0 }) });
    await button.waitFor();
    assert.equal(await button.isDisabled(), true);
  });
});

describe('the results', () => {
  test('print alone, final at the top of the page', async () => {
    const block = mainOf().locator('section.results');
    await block.locator('.final').waitFor();
    await printWith(block.getByRole('button', { name: en.print_the_results_e3f087 }), 'results');
    const { pages, words } = await printed('printing-results');
    assert.equal(pages, 1);
    assert.match(words, new RegExp(en.results_219c4a));
    assert.ok(!words.includes(en.download_them_as_c3765d));
    assert.ok(!words.includes('Pool 1'));
    await afterPrint();
  });

  test('download as a spreadsheet and as FIE XML, named after the event', async () => {
    const block = mainOf().locator('section.results');
    const expected = {};
    for (const format of ['csv', 'xml']) {
      expected[format] = (await bridge(setup, 'event_export', { handle, event: ids.event, format })).text;
    }
    for (const [format, name] of [
      ['csv', en.download_them_as_c3765d],
      ['xml', en.download_the_event_ee35ce],
    ]) {
      const [download] = await Promise.all([page.waitForEvent('download'), block.getByRole('button', { name }).click()]);
      assert.equal(download.suggestedFilename(), `senior-mens-foil.${format}`);
      const content = readFileSync(await download.path(), 'utf8');
      assert.equal(content, expected[format]);
    }
    const rows = expected.csv.split('\r\n');
    assert.equal(rows[0], 'Place,Family name,Given name,Club,Nation,Licence,Note');
    assert.equal(rows.length, 12 + 2); // the header, twelve places and the empty text after the last CR LF
    assert.match(rows[1], /^1,Fencer \d{3},Alex,Club \d,FRA,,$/);
    assert.ok(expected.xml.startsWith('<?xml version="1.0" encoding="UTF-8"?>\n<CompetitionIndividuelle '));
  });
});
