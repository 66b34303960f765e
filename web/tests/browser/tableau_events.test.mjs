// Whole events through the tableau, one per format that shapes it: "standard", "FIE / Open (20% cut)"
// (with the page in German), "Repêchage (L32 → L8)" and "BF Format 5" (a qualifying tableau with
// its repêchage from 64, then every place of the last 32 fenced). Fencers, check-in, pools and their
// scores are other suites' and are given by acts; the tableaux are made and fenced on the page, each
// bout typed in the bracket with the keyboard, with a withdrawal and an exclusion chosen under their
// bouts. The results the page shows at the end are compared place by place with what the engine
// itself makes of the competition's file (`varnel-cli view`).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { snapshot } from './competitions_support.mjs';
import { act, addEvent, addFencers, en, eventPath, newEvent, openStore, partsOf, statusLine, tabBar } from './event_frame_support.mjs';
import { catalogue, startBrowser } from './shell_support.mjs';

const de = catalogue('de');

let browser;
let setup;
let handle;
let competition;
const events = { standard: '', cut: '', repechage: '', format5: '' };
// Who withdrew and who was excluded in the standard event's tableau.
const standard = { withdrew: null, excluded: null };

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  const made = await newEvent(setup, { name: 'Tableau Cup' });
  competition = made.competition;
  handle = await openStore(setup, competition);
  events.standard = made.event;
});

after(async () => {
  await browser?.close();
});

// The engine's own results for an event, read from the competition's file by the command-line tool.
function engineResults(event) {
  const dataDir = process.env.VARNEL_DATA_DIR;
  const bin = process.env.VARNEL_BIN;
  assert.ok(dataDir && bin, 'VARNEL_DATA_DIR and VARNEL_BIN must be set (scripts/browser-suite.sh sets them)');
  const cli = join(bin, 'varnel-cli');
  assert.ok(existsSync(cli), `${cli} is not built`);
  const database = join(dataDir, `competition-${competition}.sqlite`);
  const printed = execFileSync(cli, ['view', '--db', database, '--event', event], { encoding: 'utf8', maxBuffer: 64 << 20 });
  return JSON.parse(printed).results;
}

// Fencers entered, all here, the format chosen, the pools drawn and every pool bout scored, the
// fencer on the right winning 5 to a number that varies so that places are rarely shared.
async function poolsFenced(event, preset, count, sizes) {
  await addFencers(setup, handle, event, count);
  await act(setup, handle, event, { act: 'everyone_here' });
  const chosen = await act(setup, handle, event, { act: 'rounds_preset', preset });
  assert.equal(chosen.refused, undefined, chosen.refused);
  const drawn = await act(setup, handle, event, { act: 'pools_draw', stage: 'pools', sizes });
  assert.equal(drawn.refused, undefined, drawn.refused);
  const round = (await partsOf(setup, handle, event))['stage/pools'].pools;
  let scored = 0;
  for (const bout of round.pools.flatMap((pool) => pool.bouts)) {
    const answer = await act(setup, handle, event, { act: 'bout_hits', bout: bout.key, right: '5', left: String(scored % 5) });
    assert.equal(answer.refused, undefined, answer.refused);
    scored += 1;
  }
}

async function openEvent(event, tab, locale = 'en-GB') {
  const page = await browser.open(`${eventPath({ competition, event })}#${tab}`, { locale });
  await settled(page);
  return page;
}

async function settled(page) {
  await statusLine(page).waitFor({ state: 'attached' });
  await page.waitForFunction(() => !document.querySelector('main p.status')?.textContent.includes('…'));
}

// Acts given through the bridge are another laptop's to the open page, which hears of them only
// when its store exchanges with the others: opened again, it shows them.
async function reopen(page) {
  await page.reload();
  await settled(page);
}

const sectionOf = (page, stage) => page.locator(`main section[aria-labelledby="${stage}"]`);
const boutBox = (page, stage, place) => sectionOf(page, stage).locator(`li.bout[data-place="${place}"]`);

async function screenOf(event, stage) {
  return (await partsOf(setup, handle, event))[`stage/${stage}`].screen;
}

// The bouts ready to fence, each with the id of its round.
async function readyBouts(event, stage) {
  const screen = await screenOf(event, stage);
  return screen.groups.flatMap((group) => group.rounds).flatMap((round) => round.bouts.filter((bout) => bout.ready).map((bout) => ({ round: round.id, bout })));
}

// The better seed wins 15 to a number that varies.
let typedCount = 0;
function scoreFor(bout) {
  const loser = 4 + (typedCount++ % 10);
  return bout.top.seed <= bout.bottom.seed ? [15, loser] : [loser, 15];
}

// A bout typed in the bracket: the top field, Enter, the bottom field, Enter.
async function typeBout(page, stage, bout, [top, bottom]) {
  const box = boutBox(page, stage, bout.place);
  const fields = box.getByRole('spinbutton');
  // The page may still be hearing of the bout before, which gave this one its fencers.
  await box.locator('input:enabled').nth(1).waitFor();
  await fields.first().focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(top));
  await page.keyboard.press('Enter');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(bottom));
  await page.keyboard.press('Enter');
  await box.locator(`.row.${top > bottom ? 'top' : 'bottom'}.won`).waitFor();
}

// "No bout" under a bout: `choice` is "top withdrew", "bottom excluded"…
async function noBout(page, stage, bout, choice, label = en.no_bout_a79777) {
  const box = boutBox(page, stage, bout.place);
  await box.locator('input:enabled').nth(1).waitFor();
  await box.locator('details.bout-place summary').click();
  await box.getByLabel(label).selectOption(choice);
  const loserSide = choice.split(' ')[0];
  await box.locator(`.row.${loserSide === 'top' ? 'bottom' : 'top'}.won`).waitFor();
}

// Every bout of the stage fenced until none is ready: typed on the page for the rounds `onPage`
// picks, given by the same act the page sends for the others; `special` may take a bout over
// (answering true when it did).
async function fenceStage(page, event, stage, { onPage = () => true, special = async () => false } = {}) {
  const typed = new Set();
  let given = false;
  for (;;) {
    const ready = await readyBouts(event, stage);
    if (ready.length === 0) break;
    for (const { round, bout } of ready) {
      if (given && onPage(round)) {
        await reopen(page);
        given = false;
      }
      if (await special(round, bout)) continue;
      const score = scoreFor(bout);
      if (onPage(round)) {
        await typeBout(page, stage, bout, score);
        typed.add(round);
      } else {
        const answer = await act(setup, handle, event, { act: 'tableau_hits', place: bout.place, top: String(score[0]), bottom: String(score[1]) });
        assert.equal(answer.refused, undefined, answer.refused);
        given = true;
      }
    }
  }
  if (given) await reopen(page);
  return typed;
}

// The tableau made with the stage's button.
async function makeTableau(page, stage, firstRound, texts = en) {
  await sectionOf(page, stage).getByRole('button', { name: texts.make_the_tableau_2fea26 }).click();
  await sectionOf(page, stage).locator(`.round#${firstRound}`).waitFor();
}

const resultsBlock = (page) => page.locator('main section.results[aria-labelledby="results"]');

// The results table as shown: place, name (with its note) and club of each row, and its podium classes.
async function shownResults(page) {
  return resultsBlock(page)
    .locator('tbody tr')
    .evaluateAll((rows) =>
      rows.map((row) => ({
        cells: [...row.cells].map((cell) => cell.textContent.replace(/\s+/g, ' ').trim()),
        podium: ['podium', 'gold', 'silver', 'bronze'].filter((name) => row.classList.contains(name)),
        medal: [...(row.cells[0].querySelector('.place')?.classList ?? [])].filter((name) => ['medal', 'gold', 'silver', 'bronze'].includes(name)),
      })),
    );
}

// What the engine says, as the table should show it: a note is a message, read in the page's language.
function expectedRows(results, texts = en) {
  const named = (line) => (line.note ? `${line.fencer.name} ${texts[line.note.key]}` : line.fencer.name);
  const medals = ['gold', 'silver', 'bronze'];
  return [
    ...results.places.map((line) => {
      const medal = medals[line.place - 1];
      return { cells: [String(line.place), named(line), line.fencer.club], podium: medal ? ['podium', medal] : [], medal: medal ? ['medal', medal] : [] };
    }),
    ...results.unplaced.map((line) => ({ cells: ['', named(line), line.fencer.club], podium: [], medal: [] })),
  ];
}

// The block is final, at the top of the page before every tab's section, and shows the engine's
// results place by place.
async function finalResultsMatchEngine(page, event, texts = en) {
  const block = resultsBlock(page);
  await block.locator('.chip.final').waitFor();
  assert.equal(await block.locator('.chip.final').innerText(), texts.final_244363);
  const first = await page.evaluate(() => {
    const results = document.querySelector('main section.results');
    const sections = document.querySelector('main .sections');
    return Boolean(results.compareDocumentPosition(sections) & Node.DOCUMENT_POSITION_FOLLOWING);
  });
  assert.equal(first, true, 'final results stand above the tabs’ sections');
  const engine = await rowsMatchEngine(page, event, texts);
  assert.equal(engine.final, true);
  return engine;
}

// The rows the page shows are the engine's, place by place; answers the engine's results.
async function rowsMatchEngine(page, event, texts = en) {
  const engine = engineResults(event);
  const expected = expectedRows(engine, texts);
  const shown = await shownResults(page);
  assert.equal(shown.length, expected.length);
  for (let at = 0; at < expected.length; at += 1) assert.deepEqual(shown[at], expected[at], `row ${at + 1}`);
  return engine;
}

// The results so far, on the results tab at the foot of the page.
async function resultsSoFar(page, texts = en) {
  await tabBar(page, texts).getByRole('link', { name: texts.results_219c4a, exact: true }).click();
  const block = resultsBlock(page);
  await block.locator('.chip.so-far').waitFor();
  assert.equal(await block.locator('.chip.so-far').innerText(), texts.so_far_4e93f1);
  const last = await page.evaluate(() => {
    const results = document.querySelector('main section.results');
    const sections = document.querySelector('main .sections');
    return Boolean(results.compareDocumentPosition(sections) & Node.DOCUMENT_POSITION_PRECEDING);
  });
  assert.equal(last, true, 'results so far stand below the tabs’ sections');
  return block;
}

describe('standard: 24 fencers, pools then a tableau of 32 fenced to the final', () => {
  let page;

  before(async () => {
    await poolsFenced(events.standard, 'standard', 24, [6, 6, 6, 6]);
    page = await openEvent(events.standard, 'elimination');
  });

  test('made on the page and every bout typed in the bracket, with a withdrawal and an exclusion', async () => {
    await makeTableau(page, 'elimination', 'de-main-32');
    const screen = await screenOf(events.standard, 'elimination');
    const first = screen.groups[0].rounds[0];
    assert.equal(first.bouts.filter((bout) => bout.ready).length, 8);
    assert.equal(first.bouts.filter((bout) => bout.bye).length, 8);

    let withdrew = null;
    let excluded = null;
    const typed = await fenceStage(page, events.standard, 'elimination', {
      special: async (round, bout) => {
        if (round === 'main-16' && !withdrew) {
          // The table of 32 is in and the table of 16 to fence: the bracket as the organiser sees it.
          await sectionOf(page, 'elimination').getByRole('heading', { level: 2 }).scrollIntoViewIfNeeded();
          await snapshot(page, 'tableau-events-bracket-32');
          withdrew = bout;
          await noBout(page, 'elimination', bout, 'top withdrew');
          await boutBox(page, 'elimination', bout.place).getByText(`${bout.top.name} ${en.withdrew_58eb34}.`).waitFor();
          return true;
        }
        if (round === 'main-8' && !excluded) {
          excluded = bout;
          await noBout(page, 'elimination', bout, 'bottom excluded');
          await boutBox(page, 'elimination', bout.place).getByText(`${bout.bottom.name} ${en.was_excluded_97e7e1}.`).waitFor();
          return true;
        }
        return false;
      },
    });
    assert.deepEqual([...typed].sort(), ['main-16', 'main-2', 'main-32', 'main-4', 'main-8']);
    assert.ok(withdrew && excluded);
    standard.withdrew = withdrew.top;
    standard.excluded = excluded.bottom;
  });

  test('the final results on the page are the engine’s, with the withdrawal noted and the exclusion unplaced', async () => {
    const engine = await finalResultsMatchEngine(page, events.standard);
    assert.deepEqual(
      engine.places.filter((line) => line.place <= 3).map((line) => line.place),
      [1, 2, 3, 3],
    );
    assert.deepEqual(engine.places.find((line) => line.fencer.id === standard.withdrew.id).note, { key: 'withdrew_df87b5' });
    assert.deepEqual(
      engine.unplaced.map((line) => [line.fencer.id, line.note]),
      [[standard.excluded.id, { key: 'excluded_bef1fd' }]],
    );
    assert.equal(engine.places.length, 23);
    await page.evaluate(() => window.scrollTo(0, 0));
    await snapshot(page, 'tableau-events-results');
  });
});

describe('FIE / Open (20% cut), the page in German: 24 fencers, 20 through to a tableau of 32', () => {
  let page;

  before(async () => {
    events.cut = await addEvent(setup, competition, { weapon: 'epee', gender: 'women' });
    await poolsFenced(events.cut, 'fie_cut', 24, [6, 6, 6, 6]);
    page = await openEvent(events.cut, 'elimination', 'de-DE');
  });

  test('made and fenced in German; the results read "so far" in German until the final, then "final" at the top', async () => {
    await makeTableau(page, 'elimination', 'de-main-32', de);
    const seeds = (await partsOf(setup, handle, events.cut))['stage/elimination'].tableau.seeds;
    assert.ok(seeds.length >= 20 && seeds.length < 24, `${seeds.length} through the cut`);
    let soFarSeen = false;
    let withdrew = null;
    await fenceStage(page, events.cut, 'elimination', {
      special: async (round, bout) => {
        // A withdrawal in the table of 32: its loser's note reads in German.
        if (round === 'main-32' && !withdrew) {
          withdrew = bout.top;
          await noBout(page, 'elimination', bout, 'top withdrew', de.no_bout_a79777);
          return true;
        }
        // Once the table of 32 is in, its losers have their places: the results are there, so far.
        if (round === 'main-16' && !soFarSeen) {
          soFarSeen = true;
          const block = await resultsSoFar(page, de);
          assert.equal(await block.getByRole('heading', { level: 2 }).innerText(), de.results_219c4a);
          const heads = await block.locator('thead th').allInnerTexts();
          assert.deepEqual(heads, [de.place_e9463d, de.name_dcd1d5, de.club_72e81f]);
          // The losers of the table of 32, placed by seed; those the cut left out wait for the end.
          const engine = await rowsMatchEngine(page, events.cut, de);
          assert.equal(engine.final, false);
          assert.deepEqual(engine.places.find((line) => line.fencer.id === withdrew.id).note, { key: 'withdrew_df87b5' });
          const row = resultsBlock(page).locator('tbody tr').filter({ hasText: withdrew.name });
          assert.equal(await row.locator('.fencer-note').innerText(), de.withdrew_df87b5);
          assert.ok(engine.places.length > 0 && engine.places.every((line) => line.place > 16));
          await tabBar(page, de).getByRole('link', { name: de.direct_elimination_0df0c0, exact: true }).click();
        }
        return false;
      },
    });
    assert.equal(soFarSeen, true);
    const engine = await finalResultsMatchEngine(page, events.cut, de);
    const block = resultsBlock(page);
    assert.equal(await block.getByRole('heading', { level: 2 }).innerText(), de.results_219c4a);
    assert.deepEqual(await block.locator('thead th').allInnerTexts(), [de.place_e9463d, de.name_dcd1d5, de.club_72e81f]);
    // Those the cut left out come after the tableau's places, numbered on.
    assert.equal(engine.places.length, 24);
    assert.deepEqual(
      engine.places.slice(seeds.length).map((line) => line.place),
      Array.from({ length: 24 - seeds.length }, (_, at) => seeds.length + 1 + at),
    );
    await page.evaluate(() => window.scrollTo(0, 0));
    await snapshot(page, 'tableau-events-results-de');
  });
});

describe('Repêchage (L32 → L8): 28 fencers, so that the first repêchage round has bouts, and a final of 8', () => {
  let page;

  before(async () => {
    events.repechage = await addEvent(setup, competition, { weapon: 'sabre', gender: 'men' });
    await poolsFenced(events.repechage, 'repechage_32', 28, [7, 7, 7, 7]);
    page = await openEvent(events.repechage, 'elimination');
  });

  test('the repêchage and final bouts typed in the bracket, the main tables given by acts', async () => {
    await makeTableau(page, 'elimination', 'de-main-32');
    const section = sectionOf(page, 'elimination');
    assert.deepEqual(await section.locator('.group > h3').allInnerTexts(), [en.tableau_section_main, en.tableau_section_repechage, en.tableau_section_final]);
    // The final waits for every main and repêchage bout.
    assert.equal(await section.locator('.round#de-final-8 .waiting-text').innerText(), en.tableau_waiting_merge);
    const typed = await fenceStage(page, events.repechage, 'elimination', { onPage: (round) => !round.startsWith('main-') });
    assert.deepEqual([...typed].sort(), ['final-2', 'final-4', 'final-8', 'r-1', 'r-2', 'r-3', 'r-4']);
  });

  test('the final results are the engine’s: the final of 8 gives 1 to 8, the repêchage rounds the places below', async () => {
    const engine = await finalResultsMatchEngine(page, events.repechage);
    assert.equal(engine.places.length, 28);
    assert.deepEqual(
      engine.places.slice(0, 8).map((line) => line.place),
      [1, 2, 3, 3, 5, 6, 7, 8],
    );
  });
});

describe('BF Format 5: 40 fencers, to 32 with a repêchage from 64, then all places of the 32', () => {
  let page;

  before(async () => {
    events.format5 = await addEvent(setup, competition, { weapon: 'foil', gender: 'women' });
    await poolsFenced(events.format5, 'bf_format_5', 40, [7, 7, 7, 7, 6, 6]);
    page = await openEvent(events.format5, 'elimination');
  });

  test('the qualifying tableau: its repêchage typed in the bracket, 32 advance', async () => {
    await makeTableau(page, 'elimination', 'de-main-64');
    const typed = await fenceStage(page, events.format5, 'elimination', { onPage: (round) => round.startsWith('r-') });
    assert.ok(typed.has('r-2'), [...typed].join());
    const part = (await partsOf(setup, handle, events.format5))['stage/elimination'];
    assert.equal(part.tableau.advancing.length, 32);
    await sectionOf(page, 'elimination').locator('p.advancing').getByText('32').waitFor();
  });

  test('the last tableau: third place and placement bouts typed in the bracket', async () => {
    await tabBar(page).getByRole('link', { name: `${en.de_round_name.replace('{value1}', '2')}`, exact: true }).click();
    await makeTableau(page, 'elimination-2', 'de-2-main-32');
    const typed = await fenceStage(page, events.format5, 'elimination-2', { onPage: (round) => !round.startsWith('main-') });
    assert.ok(typed.has('3'), [...typed].join());
    assert.ok(typed.has('p-17-32-16'), [...typed].join());
    assert.ok(typed.has('p-31-32-2'), [...typed].join());
  });

  test('the final results are the engine’s: every place from 1 to 32 its own, then the 8 out in the first tableau', async () => {
    const engine = await finalResultsMatchEngine(page, events.format5);
    assert.deepEqual(
      engine.places.map((line) => line.place),
      Array.from({ length: 40 }, (_, at) => at + 1),
    );
  });
});
