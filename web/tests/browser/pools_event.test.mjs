// A whole pools event run through the page against `varnel --serve`, keyboard first. The format and
// the entered fencers are other tabs' and are given by their acts; everything after is the page's:
// 24 of 25 fencers ticked here, round 1 of "two rounds of pools" drawn with the draw form, the draw
// thrown away and brought back, free pistes and a typed referee, a late entry, a hand move refused
// and one made, a pool typed on the sheet and one in the bout list with a level bout won on
// priority, a withdrawal, a black card and the exclusion after it, round 2 waiting and then drawn.
// Beside it, what the other formats change: the standard format's wheelchair pools on two pistes.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { snapshot, submit } from './competitions_support.mjs';
import { act, addEvent, addFencers, en, eventPath, newEvent, openStore, partsOf, tabBar, text } from './event_frame_support.mjs';
import { launchBrowser } from './browser.mjs';
import { catalogue, startBrowser } from './shell_support.mjs';

let browser;
let setup;
let handle;
let competition;

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  const made = await newEvent(setup, { name: 'Pools Open' });
  competition = made.competition;
  const saved = await submit(setup, `/competitions/${competition}`, { action: 'pistes', pistes: 'Red, Blue, Green, 4-8' });
  assert.ok(saved.ok, JSON.stringify(saved.answer));
  handle = await openStore(setup, competition);
  twoRounds.event = made.event;
});

after(async () => {
  await browser?.close();
});

// An event's format and its `count` entered fencers, as their own tabs would write them.
async function prepare(event, preset, count) {
  const chosen = await act(setup, handle, event, { act: 'rounds_preset', preset });
  assert.equal(chosen.refused, undefined, chosen.refused);
  await addFencers(setup, handle, event, count);
  return (await partsOf(setup, handle, event)).fencers.fencers;
}

const stageOf = async (event, id) => (await partsOf(setup, handle, event))[`stage/${id}`];

// Once the status line no longer says the store is opening or saving.
const settled = (page) => page.waitForFunction(() => document.querySelector('main p.status') && !document.querySelector('main p.status').textContent.includes('…'));

// The page opened on `tab`, once its store is open.
async function openEvent(event, tab) {
  const page = await browser.open(`${eventPath({ competition, event })}#${tab}`);
  await settled(page);
  return page;
}

async function openTab(page, name) {
  await tabBar(page).getByRole('link', { name, exact: true }).click();
}

const sectionOf = (page, id) => page.locator(`main section[aria-labelledby="${id}"]`);
const poolCard = (section, number) => section.locator('article.pool-card').filter({ has: section.page().getByRole('heading', { name: text('pool_value1_29a55d', { value1: number }), exact: true }) });
const scoresOf = (section, number) => section.locator(`.pool-scores[data-pool="${number}"]`);
const boutItem = (section, number, bout) => scoresOf(section, number).locator(`li.bout[data-bout="${bout.key}"]`);
const sheetBox = (section, number, row, column) =>
  scoresOf(section, number).getByRole('textbox', { name: text('pool_box_label', { value1: row, value2: column }), exact: true });
const progressText = (fenced, bouts) => (fenced === bouts ? text('pool_all_in', { value1: bouts }) : text('value1_of_value2_87ac7f', { value1: fenced, value2: bouts }));

// Types a bout's two hits in the bout list: the right field, Tab, the left field, Enter.
async function typeHits(page, section, number, bout, right, left) {
  const fields = boutItem(section, number, bout).getByRole('spinbutton');
  await fields.nth(0).focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(right));
  await page.keyboard.press('Tab');
  await page.keyboard.press('Control+A');
  await page.keyboard.type(String(left));
  await page.keyboard.press('Enter');
}

// Every bout of the round still to fence, typed in the bout list: the right fencer wins 5 to 2.
async function fenceTheRest(page, section, stageId, event) {
  const round = (await stageOf(event, stageId)).pools;
  for (const pool of round.pools) {
    for (const bout of pool.bouts) {
      if (bout.result !== null || bout.annulled) continue;
      await typeHits(page, section, pool.number, bout, 5, 2);
      await boutItem(section, pool.number, bout).and(page.locator('.scored')).waitFor();
    }
  }
}

const twoRounds = { event: '', fencers: [], page: null };

describe('two rounds of pools, run on the page', () => {
  let page;
  let round1;
  let names;
  const section = () => sectionOf(page, 'pools');
  const legend = (count, why) => section().getByRole('group', { name: text('value1_fencers_value2_d90d06', { value1: count, value2: why }) });

  before(async () => {
    twoRounds.fencers = await prepare(twoRounds.event, 'two_pools', 25);
    names = twoRounds.fencers.map((fencer) => fencer.name);
    page = await openEvent(twoRounds.event, 'entries');
  });

  test('24 of the 25 are ticked here on the entries tab, and round 1 offers its pool sizes', async () => {
    await page.getByRole('button', { name: en.everyone_is_here_d33f87 }).click();
    const last = page.getByRole('checkbox', { name: text('value1_is_here_5c4f35', { value1: names[24] }) });
    await page.waitForFunction((box) => box.checked, await last.elementHandle());
    await last.focus();
    await page.keyboard.press('Space');
    await page.waitForFunction((box) => !box.checked, await last.elementHandle());

    await openTab(page, text('round_value1_e7071d', { value1: 1 }));
    await legend(24, en.are_here_c80e2e).waitFor();
    assert.equal(await section().getByRole('heading', { level: 2 }).innerText(), text('round_value1_e7071d', { value1: 1 }));
    const option = (pools, sizes) =>
      legend(24, en.are_here_c80e2e).getByRole('radio', { name: text('value1_of_value2_882c45', { value1: text('value1_pools_91344e', { value1: pools }), value2: sizes }) });
    assert.ok(await option(4, '6').isChecked());
  });

  test('drawn from the keyboard on round 1’s tab, thrown away at once and brought back whole', async () => {
    const draw = section().getByRole('button', { name: text('draw_value1_831f85', { value1: text('round_value1_c8a753', { value1: 1 }) }) });
    await draw.focus();
    await page.keyboard.press('Enter');
    await poolCard(section(), 4).waitFor();
    assert.equal(await section().locator('article.pool-card').count(), 4);
    round1 = (await stageOf(twoRounds.event, 'pools')).pools;
    assert.deepEqual(
      round1.pools.map((pool) => pool.fencers.length),
      [6, 6, 6, 6],
    );
    assert.equal(new URL(page.url()).hash, '#pools');

    await section().getByRole('button', { name: en.throw_this_draw_a31050 }).click();
    await legend(24, en.are_here_c80e2e).waitFor();
    assert.equal((await stageOf(twoRounds.event, 'pools')).pools, null);
    await section().getByRole('button', { name: en.bring_back_the_d3da6c }).click();
    await poolCard(section(), 4).waitFor();
    assert.equal((await stageOf(twoRounds.event, 'pools')).pools.draw, round1.draw);
  });

  test('free pistes fill every pool, and a referee typed is kept trimmed', async () => {
    await section().getByRole('button', { name: en.free_pistes, exact: true }).click();
    await section().getByRole('button', { name: en.free_pistes, exact: true }).waitFor({ state: 'detached' });
    const pistes = [];
    for (const number of [1, 2, 3, 4]) pistes.push(await poolCard(section(), number).getByLabel(en.piste_15e643, { exact: true }).inputValue());
    assert.deepEqual(pistes, ['Red', 'Blue', 'Green', '4']);

    const referee = poolCard(section(), 1).getByLabel(en.referee_24d350, { exact: true });
    await referee.focus();
    await page.keyboard.type('  Rita Ross ');
    await page.keyboard.press('Tab');
    await page.waitForFunction((field) => field.value === 'Rita Ross', await referee.elementHandle());
    const where = (await stageOf(twoRounds.event, 'pools')).pools.pools[0].where;
    assert.deepEqual(where, { piste: 'Red', referee: 'Rita Ross', official: '' });
  });

  test('the 25th ticked late is added to the first smallest pool', async () => {
    const late = names[24];
    await openTab(page, en.fencers_7be305);
    // Once the pools are drawn the list is folded away under its summary.
    await sectionOf(page, 'entries').getByText(en.the_list_of_a8a260, { exact: true }).click();
    const box = page.getByRole('checkbox', { name: text('value1_is_here_5c4f35', { value1: late }) });
    await box.focus();
    await page.keyboard.press('Space');
    await page.waitForFunction((checked) => checked.checked, await box.elementHandle());
    await openTab(page, text('round_value1_e7071d', { value1: 1 }));
    await section().getByText(text('value1_is_here_12158d', { value1: late }), { exact: true }).waitFor();
    assert.equal(await section().getByLabel(en.add_them_to_9972b7, { exact: true }).inputValue(), '1');
    await section().getByRole('button', { name: text('add_value1_470600', { value1: late }) }).click();
    await section().getByText(text('value1_was_added_fa2582', { value1: late, value2: 1 })).waitFor();
    await poolCard(section(), 1).getByText(progressText(0, 21)).waitFor();
  });

  test('a hand move into the pool the fencer is in is refused with its reason; another is made', async () => {
    const mover = round1.pools[2].fencers[0].name;
    await section().getByText(en.move_a_fencer_22ddfe, { exact: true }).click();
    await section().locator('#move-who').selectOption({ label: text('value1_pool_value2_cf813c', { value1: mover, value2: 3 }) });
    await section().locator('#move-to').selectOption('3');
    await section().locator('#move-why').fill('Coached by the referee');
    await section().getByRole('button', { name: en.move_them_77000c }).click();
    await section().getByRole('alert').filter({ hasText: en.theyre_in_that_e0c180 }).waitFor();
    assert.equal(await section().locator('#move-why').inputValue(), 'Coached by the referee');

    await section().locator('#move-to').selectOption('4');
    await section().getByRole('button', { name: en.move_them_77000c }).click();
    await section().getByText(text('value1_was_moved_d7257b', { value1: mover, value2: 3, value3: 4, value4: 'Coached by the referee' })).waitFor();
    await poolCard(section(), 4).getByText(progressText(0, 21)).waitFor();
    await poolCard(section(), 3).getByText(progressText(0, 10)).waitFor();
  });

  test('pool 1 typed on its sheet with the keyboard alone; Escape leaves a box as it was', async () => {
    const pool = (await stageOf(twoRounds.event, 'pools')).pools.pools[0];
    const sheetNames = pool.fencers.map((fencer) => fencer.name);
    const size = sheetNames.length;
    // The fencer higher on the sheet wins: "V5" or a bare "V" in the winner's box, "D" and the hits in the loser's.
    const typed = (row, column) => (row < column ? (row % 2 ? 'v' : 'V5') : `d${Math.min(row - 1, 4)}`);
    await sheetBox(section(), 1, sheetNames[0], sheetNames[1]).focus();
    let count = 0;
    for (let row = 0; row < size; row += 1) {
      for (let column = 0; column < size; column += 1) {
        if (row === column) continue;
        await page.keyboard.type(typed(row, column));
        await page.keyboard.press(count % 2 ? 'Tab' : 'Enter');
        count += 1;
      }
    }
    const bouts = (size * (size - 1)) / 2;
    await poolCard(section(), 1).getByText(progressText(bouts, bouts)).waitFor();
    const first = await scoresOf(section(), 1).locator('table.sheet tbody tr').first().locator('td').evaluateAll((cells) => cells.slice(-5).map((cell) => cell.textContent.trim()));
    assert.deepEqual([first[0], first[4]], [String(size - 1), '1']);

    const box = sheetBox(section(), 1, sheetNames[1], sheetNames[0]);
    assert.equal(await box.inputValue(), 'D0');
    await box.focus();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('V5');
    await page.keyboard.press('Escape');
    assert.equal(await box.inputValue(), 'D0');
    await page.keyboard.press('Tab');
    assert.equal(await box.inputValue(), 'D0');
    await scoresOf(section(), 1).locator('table.sheet').scrollIntoViewIfNeeded();
    await snapshot(page, 'pools-event-sheet');
  });

  test('pool 2 in the bout list: Tab and Enter, a level bout won on priority, a score that can’t be', async () => {
    const pool = (await stageOf(twoRounds.event, 'pools')).pools.pools[1];
    const [first, second, third] = pool.bouts;
    await typeHits(page, section(), 2, first, 3, 5);
    await boutItem(section(), 2, first).and(page.locator('.scored')).waitFor();
    assert.equal(await boutItem(section(), 2, first).locator('.fencer.winner').textContent(), first.left.name);

    await typeHits(page, section(), 2, second, 4, 4);
    const question = boutItem(section(), 2, second).getByRole('group', { name: text('level_at_value1_c77a29', { value1: 4 }) });
    await question.waitFor();
    await question.getByRole('button', { name: second.right.name, exact: true }).focus();
    await page.keyboard.press('Enter');
    await boutItem(section(), 2, second).getByText(text('value1_won_on_02b8be', { value1: second.right.name })).waitFor();

    await typeHits(page, section(), 2, third, 6, 2);
    await boutItem(section(), 2, third).getByRole('alert').filter({ hasText: 'This bout is to 5 hits.' }).waitFor();
    await boutItem(section(), 2, first).scrollIntoViewIfNeeded();
    await snapshot(page, 'pools-event-bout-list');
    await typeHits(page, section(), 2, third, 5, 2);
    await boutItem(section(), 2, third).and(page.locator('.scored')).waitFor();
    assert.equal(await boutItem(section(), 2, third).getByRole('alert').count(), 0);
  });

  test('a withdrawal in pool 3 takes the fencer’s bouts out of the count', async () => {
    const pool = (await stageOf(twoRounds.event, 'pools')).pools.pools[2];
    const fencer = pool.fencers[0];
    const withdrawals = scoresOf(section(), 3).locator('details.withdrawals');
    await withdrawals.locator('summary').click();
    await withdrawals.getByLabel(fencer.name, { exact: true }).selectOption('withdrew');
    const theirs = pool.bouts.filter((bout) => bout.right.id === fencer.id || bout.left.id === fencer.id);
    for (const bout of theirs) await boutItem(section(), 3, bout).and(page.locator('.annulled')).waitFor();
    const left = pool.fencers.length - 1;
    await poolCard(section(), 3).getByText(progressText(0, (left * (left - 1)) / 2)).waitFor();
    assert.equal(await boutItem(section(), 3, theirs[0]).getByRole('button', { name: en.card_add }).count(), 0);
  });

  test('a black card noted under a bout of pool 4, then the exclusion from the cards tab', async () => {
    const pool = (await stageOf(twoRounds.event, 'pools')).pools.pools[3];
    const bout = pool.bouts[0];
    const item = boutItem(section(), 4, bout);
    await item.getByRole('button', { name: en.card_add }).click();
    // The form opens with the focus on the bout's first fencer.
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), en.fencer_464e1e);
    await item.getByLabel(en.card_be3702, { exact: true }).selectOption('black');
    await item.getByRole('button', { name: en.note_this_card_06b121 }).click();
    await item.getByRole('button', { name: text('take_back_value1s_8fcce9', { value1: bout.right.name, value2: en.card_colour_2 }) }).waitFor();

    await openTab(page, en.cards_a52fcb);
    const cards = sectionOf(page, 'cards');
    const label = text('value1_bout_value2_860ae7', { value1: `${en.round_value1_pool_155861.replace('{value1}', '1')} 4`, value2: 1 });
    await cards.getByText(text('value1_has_a_f17fe9', { value1: bout.right.name, value2: ` (${label})` })).waitFor();
    await cards.getByRole('button', { name: text('exclude_value1_d36c44', { value1: bout.right.name }) }).click();
    await openTab(page, text('round_value1_e7071d', { value1: 1 }));
    const row = scoresOf(section(), 4).locator('table.sheet tbody tr').filter({ hasText: bout.right.name });
    await row.locator('small').filter({ hasText: en.excluded_bef1fd }).waitFor();
    assert.match(await row.getAttribute('class'), /\bout\b/);
    assert.equal(await cards.getByText(text('value1_has_a_f17fe9', { value1: bout.right.name, value2: ` (${label})` })).count(), 0);
  });

  test('round 2 waits for the last bout of round 1, then is drawn from those who go through', async () => {
    const round2 = sectionOf(page, 'pools-2');
    await openTab(page, text('round_value1_e7071d', { value1: 2 }));
    const left = (await stageOf(twoRounds.event, 'pools')).pools;
    await round2.getByText(text('drawn_once_every_b64f66', { value1: 1, value2: left.bouts - left.fenced })).waitFor();

    await openTab(page, text('round_value1_e7071d', { value1: 1 }));
    await fenceTheRest(page, section(), 'pools', twoRounds.event);
    const seeRanking = section().getByRole('link', { name: en.pools_see_ranking });
    await seeRanking.and(page.locator('.primary')).waitFor();
    await seeRanking.focus();
    await page.keyboard.press('Enter');
    const ranking = section().getByRole('region', { name: text('ranking_after_value1_ff5216', { value1: text('round_value1_c8a753', { value1: 1 }) }) });
    await ranking.getByText(en.every_bout_is_4bd582).waitFor();
    // No cut follows round 1: 23 ranked, no line, then the two out of the round.
    assert.equal(await ranking.locator('tr.cut-line').count(), 0);
    const rows = await ranking.locator('tbody tr').evaluateAll((trs) => trs.map((tr) => [...tr.cells].map((cell) => cell.textContent.trim())));
    assert.equal(rows.length, 25);
    assert.equal(rows[0][0], '1');
    assert.deepEqual(rows.slice(23).map((row) => row[3]).sort(), [en.did_not_start_360719, en.excluded_bef1fd].sort());
    await snapshot(page, 'pools-event-ranking', ranking);

    await openTab(page, text('round_value1_e7071d', { value1: 2 }));
    // 25 drawn in round 1, less the one who withdrew and the one excluded.
    const through = round2.getByRole('group', { name: text('value1_fencers_value2_d90d06', { value1: 23, value2: en.go_through_9c39b1 }) });
    await through.waitFor();
    await round2.getByRole('button', { name: text('draw_value1_831f85', { value1: text('round_value1_c8a753', { value1: 2 }) }) }).click();
    await poolCard(round2, 1).waitFor();
    const drawn = (await stageOf(twoRounds.event, 'pools-2')).pools;
    assert.equal(drawn.pools.reduce((sum, pool) => sum + pool.fencers.length, 0), 23);
    assert.equal(new URL(page.url()).hash, '#pools-2');
  });
});

describe('what the standard format changes: wheelchair pools on two pistes', () => {
  let page;
  let event;
  const section = () => sectionOf(page, 'pools');

  before(async () => {
    event = await addEvent(setup, competition, { weapon: 'sabre', gender: 'women' });
    await prepare(event, 'standard', 24);
    await act(setup, handle, event, { act: 'everyone_here' });
    page = await openEvent(event, 'pools');
  });

  test('the wheelchair box is kept with the round, and each pool gets two pistes and two columns of bouts', async () => {
    const box = section().getByRole('checkbox', { name: en.wheelchair_two_pistes });
    await box.focus();
    await page.keyboard.press('Space');
    await settled(page);
    assert.equal((await stageOf(event, 'pools')).screen.draw.wheelchair.ticked, true);
    await section().getByRole('button', { name: text('draw_value1_831f85', { value1: en.the_pools_ce5934 }) }).click();
    await poolCard(section(), 4).waitFor();
    const card = poolCard(section(), 1);
    for (const key of ['piste_value1_53dc37', 'referee_value1_c202fa']) {
      for (const slot of [1, 2]) await card.getByLabel(text(key, { value1: slot }), { exact: true }).waitFor();
    }
    const second = card.getByLabel(text('piste_value1_53dc37', { value1: 2 }), { exact: true });
    await second.focus();
    await page.keyboard.type('Yellow');
    await page.keyboard.press('Enter');
    await scoresOf(section(), 1).getByRole('heading', { name: text('wheelchair_piste_heading', { value1: 2, value2: 'Yellow' }) }).waitFor();
    await scoresOf(section(), 1).getByRole('heading', { name: text('piste_value1_53dc37', { value1: 1 }), exact: true }).waitFor();
    const pool = (await stageOf(event, 'pools')).pools.pools[0];
    assert.deepEqual(pool.second.where, { piste: 'Yellow', referee: '', official: '' });
    assert.ok(pool.bouts.some((bout) => bout.piste === 2));
  });

  test('a score the event no longer allows is refused on the sheet in the page’s language', async () => {
    const fr = catalogue('fr');
    const french = await launchBrowser();
    try {
      const context = await french.newContext({ locale: 'fr-FR', viewport: { width: 1280, height: 800 } });
      const frPage = await context.newPage();
      await frPage.goto(new URL(`${eventPath({ competition, event })}#pools`, process.env.VARNEL_URL).href);
      const pool = (await stageOf(event, 'pools')).pools.pools[1];
      const [row, column] = pool.fencers;
      const box = scoresOf(sectionOf(frPage, 'pools'), 2).getByRole('textbox', { name: text('pool_box_label', { value1: row.name, value2: column.name }, fr), exact: true });
      await box.waitFor();
      // Withdrawn from another laptop: this page has not heard yet, so its box is still open.
      const out = await act(setup, handle, event, { act: 'pool_out', stage: 'pools', fencer: row.id, status: 'withdrew' });
      assert.equal(out.refused, undefined, out.refused);
      await box.fill('V5');
      await box.press('Enter');
      const message = scoresOf(sectionOf(frPage, 'pools'), 2).locator('.sheet-message').getByRole('alert');
      await message.waitFor();
      assert.equal(await message.textContent(), fr.refused_as_event_stands);
      await frPage.waitForFunction((field) => field.disabled, await box.elementHandle());
    } finally {
      await french.close();
    }
  });
});

describe('what the open format changes: the cut line under the ranking', () => {
  let page;
  let event;

  before(async () => {
    event = await addEvent(setup, competition, { weapon: 'epee', gender: 'men' });
    await prepare(event, 'fie_cut', 24);
    await act(setup, handle, event, { act: 'everyone_here' });
    const drawn = await act(setup, handle, event, { act: 'pools_draw', stage: 'pools', sizes: [6, 6, 6, 6] });
    assert.equal(drawn.refused, undefined, drawn.refused);
    // The scores are the sheet's and the list's, tried above: here every bout is given by the same act,
    // the right fencer winning 5 to a number that varies, so the places are not all shared.
    const round = (await stageOf(event, 'pools')).pools;
    let count = 0;
    for (const pool of round.pools) {
      for (const bout of pool.bouts) {
        const scored = await act(setup, handle, event, { act: 'bout_hits', bout: bout.key, right: '5', left: String(count % 5) });
        assert.equal(scored.refused, undefined, scored.refused);
        count += 1;
      }
    }
    page = await openEvent(event, 'pools');
  });

  test('80% of the 24 ranked go through, ties at the cut with them, and the rest are marked eliminated', async () => {
    const ranking = sectionOf(page, 'pools').getByRole('region', { name: text('ranking_after_value1_ff5216', { value1: en.the_pools_ce5934 }) });
    await ranking.waitFor();
    const rows = await ranking.locator('tbody tr').evaluateAll((trs) =>
      trs.map((tr) => ({ line: tr.classList.contains('cut-line'), eliminated: tr.classList.contains('eliminated'), cells: [...tr.cells].map((cell) => cell.textContent.trim()) })),
    );
    const at = rows.findIndex((row) => row.line);
    assert.ok(at >= 20, `the line falls after ${at} fencers`);
    const ranked = rows.filter((row) => !row.line);
    assert.equal(ranked.length, 24);
    assert.equal(rows[at].cells[0], text('cut_line_eliminated', { count: 24 - at }));
    // The last one through and the first one out do not share a place.
    assert.notEqual(rows[at - 1].cells[0], rows[at + 1].cells[0]);
    assert.ok(rows.slice(0, at).every((row) => !row.eliminated));
    assert.ok(rows.slice(at + 1).every((row) => row.eliminated));
    await snapshot(page, 'pools-event-cut', ranking.locator('tr.cut-line'));
  });
});
