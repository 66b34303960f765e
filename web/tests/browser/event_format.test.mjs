// The event page's format tab against the host: ready-made formats, the cut, a final direct
// elimination turned into a qualifying one, the choices of a direct elimination that depend on
// each other, and the limits on adding and removing stages.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { bridge, en, mainOf, snapshot, startBrowser, submit, text } from './competitions_support.mjs';

let browser;
let page;
let main;
let competition;
let event;

before(async () => {
  browser = await startBrowser();
  page = await browser.open('competitions');
  await mainOf(page).waitFor();
  const made = await submit(page, '/competitions', { name: 'Format Open', venue: 'Salle Rameau', country: 'FRA', starts: '2099-06-01', days: '1' });
  assert.ok(made.ok, JSON.stringify(made.answer));
  competition = made.answer.id;
  const added = await submit(page, `/competitions/${competition}`, { action: 'add', weapon: 'epee', gender: 'women', category: 'Senior' });
  assert.ok(added.ok, JSON.stringify(added.answer));
  const read = await bridge(page, 'service_read', { path: `/competitions/${competition}` });
  event = read.events[0].id;
  await page.goto(new URL(`competitions/${competition}/events/${event}#format`, process.env.VARNEL_URL).href);
  main = mainOf(page);
  await presetButton('standard').waitFor();
});

after(async () => {
  await browser?.close();
});

// What the event's `rounds` fact holds now, read from the competition's log.
async function storedRounds() {
  const { handle } = await bridge(page, 'store_open', { competition });
  try {
    const facts = await bridge(page, 'store_facts', { handle, prefix: `event/${event}/rounds` });
    return facts[`event/${event}/rounds`] ?? null;
  } finally {
    await bridge(page, 'store_close', { handle });
  }
}

// The first non-null answer of `read`, tried for up to 5 s.
async function eventually(read) {
  for (let tries = 0; tries < 50; tries += 1) {
    const value = await read();
    if (value !== null) return value;
    await page.waitForTimeout(100);
  }
  return null;
}

const format = () => main.locator('.format-tab');
const presetButton = (id) =>
  format().getByRole('button', { name: `${en[`format_preset_${id}`]} ${en[`format_preset_${id}_flow`]}`, exact: true });
const pressed = async (id) => (await presetButton(id).getAttribute('aria-pressed')) === 'true';
const cards = () => format().locator('article');
const button = (name) => format().getByRole('button', { name, exact: true });
const byLabel = (name) => format().getByLabel(name, { exact: true });

async function choosePreset(id) {
  await presetButton(id).click();
  await page.waitForFunction((name) => document.querySelector(`.format-tab button.active`)?.textContent?.includes(name), en[`format_preset_${id}`]);
}

// Chooses an option in the select of the card at `at` and waits for the host's answer to show it.
async function choose(at, label, option) {
  const select = cards().nth(at).getByLabel(label, { exact: true });
  await select.selectOption({ label: option });
  await assertSelected(at, label, option);
}

async function assertSelected(at, label, option) {
  const select = cards().nth(at).getByLabel(label, { exact: true });
  await page.waitForFunction(
    ({ element, option }) => element.selectedOptions[0]?.textContent === option,
    { element: await select.elementHandle(), option },
  );
}

describe('ready-made formats', () => {
  test('"Standard" on an empty format writes pools to 5 and a direct elimination to 15, and is active', async () => {
    assert.equal(await storedRounds(), null, 'a new event has no rounds of its own');
    await presetButton('standard').click();
    assert.deepEqual(await eventually(storedRounds), [
      { kind: 'pools', hits: 5 },
      { kind: 'de', hits: 15, third: false },
    ]);
    assert.equal(await pressed('standard'), true);
    assert.equal(await format().locator('button.active').count(), 1);
    await format().getByText(en.format_event_ends).waitFor();
  });

  test('"FIE / Open (20% cut)" puts an 80 per cent cut between the pools and the direct elimination', async () => {
    await choosePreset('fie_cut');
    assert.equal(await pressed('standard'), false);
    assert.equal(await cards().count(), 3);
    const cut = cards().nth(1);
    await cut.getByRole('heading', { name: 'The cut after round 1' }).waitFor();
    assert.equal(await cut.getByLabel(en.cut_the_top_741daf, { exact: true }).inputValue(), '80');
    await assertSelected(1, en.fencers_or_a_d3e417, en.per_cent_cff2fe);
    await snapshot(page, 'event-format-fie-cut', format());
  });
});

describe('the cut', () => {
  test('a number is stored rounded down; 0 stores no cut and the field shows "all"', async () => {
    const keep = cards().nth(1).getByLabel(en.cut_the_top_741daf, { exact: true });
    await keep.fill('12.7');
    await keep.press('Tab');
    await page.waitForFunction((element) => element.value === '12', await keep.elementHandle());
    assert.equal((await storedRounds())[1].keep, 12);
    assert.equal(await format().locator('button.active').count(), 0, 'no ready-made format is this one');

    await keep.fill('0');
    await keep.press('Enter');
    await page.waitForFunction((element) => element.value === '', await keep.elementHandle());
    assert.equal((await storedRounds())[1].keep, null);
    assert.equal(await keep.getAttribute('placeholder'), en.all_5ef5ef);
    assert.equal(await format().getByRole('alert').count(), 0);
  });
});

describe('what the host refuses', () => {
  test('hits above 45 are refused beside the field, with what was typed kept, until a good number', async () => {
    const hits = cards().first().getByLabel(en.pools_bouts_to_ee30bb, { exact: true });
    await hits.fill('99');
    await hits.press('Tab');
    const refusal = cards().first().getByRole('alert');
    await refusal.getByText(en.format_hits_refused, { exact: true }).waitFor();
    assert.equal(await hits.inputValue(), '99');
    assert.equal(await hits.getAttribute('aria-invalid'), 'true');
    assert.equal((await storedRounds())[0].hits, 5);
    await snapshot(page, 'event-format-refused', cards().first());

    await hits.fill('10');
    await hits.press('Tab');
    await refusal.waitFor({ state: 'detached' });
    assert.equal(await hits.inputValue(), '10');
    assert.equal((await storedRounds())[0].hits, 10);
  });
});

describe('direct eliminations', () => {
  const de = () => cards().last();

  test('"Until 16 remain" on the final one makes it qualifying and offers stages after it', async () => {
    await choosePreset('standard');
    await format().getByText(en.format_event_ends).waitFor();
    assert.equal(await button(en.add_a_direct_71fd47).count(), 0);
    await choose(1, en.de_stop_label, text('de_stop_at', { value1: 16 }));
    await button(en.add_a_round_b51619).waitFor();
    await button(en.add_a_direct_71fd47).waitFor();
    assert.equal(await format().getByText(en.format_event_ends).count(), 0);
    await de().getByText(en.format_badge_de, { exact: true }).waitFor();
    assert.equal(await de().getByLabel(en.de_placement_label, { exact: true }).count(), 0, 'placements only to the final');
  });

  test('placement from 16, then a repêchage from 32, ends with placement from 8', async () => {
    await button(en.add_a_direct_71fd47).click();
    await cards().nth(2).getByText(en.format_badge_final_de, { exact: true }).waitFor();
    await choose(2, en.de_placement_label, text('de_placement_from', { value1: 16 }));
    await choose(2, en.de_repechage_label, text('de_repechage_from', { value1: 32 }));
    await assertSelected(2, en.de_placement_label, text('de_placement_from', { value1: 8 }));
    const rounds = await storedRounds();
    assert.deepEqual(
      { placement: rounds[2].placement, repechage: rounds[2].repechage, third: rounds[2].third },
      { placement: 8, repechage: 32, third: true },
    );
    await snapshot(page, 'event-format-two-de', format());
  });
});

describe('later stages', () => {
  const kinds = async () => (await storedRounds()).map((round) => round.kind).join(' ');
  async function until(read, expected) {
    for (let tries = 0; tries < 50 && (await read()) !== expected; tries += 1) await page.waitForTimeout(100);
    assert.equal(await read(), expected);
  }

  test('a stage moves as a block with its cut, and a cut is removed alone', async () => {
    await choosePreset('miller_hallett');
    const exempt = cards().nth(2).getByLabel(en.the_top_2b1807, { exact: true });
    assert.equal(await exempt.inputValue(), '20', 'the exempt number shows, its "More" open');
    assert.equal(await cards().nth(1).getByLabel(en.the_top_2b1807, { exact: true }).isVisible(), false, 'closed without one');

    await button(text('format_move_down', { value1: text('de_round_name', { value1: 1 }) })).click();
    await until(kinds, 'pools pools cut de de');
    await cards().nth(1).getByRole('heading', { name: 'Round 2, pools' }).waitFor();
    await button(text('remove_value1_0ab4d0', { value1: text('the_cut_after_5ac200', { value1: 2 }) })).click();
    await until(kinds, 'pools pools de de');
  });

  test('focus follows a moved stage, and lands on a neighbour when its button goes away', async () => {
    await choosePreset('two_pools');
    const focused = () => page.evaluate(() => document.activeElement?.id ?? '');
    // The second round moved to the top has no "move up" any more: its heading takes focus.
    await button(text('format_move_up', { value1: 'round 2, pools' })).click();
    await until(focused, 'format-item-0');
    // Moved down, its "move down" on its new place keeps focus, or its heading when it has none.
    await button(text('format_move_down', { value1: 'round 1, pools' })).click();
    await page.waitForFunction(() => ['format-move-down-1', 'format-item-1'].includes(document.activeElement?.id ?? ''));
    // Removed, the stage that took its place.
    await button(text('remove_value1_0ab4d0', { value1: 'round 2, pools' })).click();
    await until(kinds, 'pools de');
    await until(focused, 'format-item-1');
  });

  test('a double click on Remove removes one stage, not the one that takes its place', async () => {
    await choosePreset('two_pools');
    await button(text('remove_value1_0ab4d0', { value1: 'round 2, pools' })).dblclick();
    await until(kinds, 'pools de');
    await page.waitForTimeout(300);
    assert.equal(await kinds(), 'pools de');
    assert.equal(await cards().count(), 2);
  });

  test('the second round of pools ranks on its own, the first takes the wheelchair order, exempt fencers join', async () => {
    await choosePreset('two_pools');
    assert.equal(await cards().first().getByLabel(en.round_ranking_label, { exact: true }).count(), 0, 'nothing before the first');
    await choose(1, en.round_ranking_label, en.round_ranking_alone);
    await cards().first().getByRole('checkbox', { name: en.wheelchair_two_pistes }).check();
    await until(async () => (await storedRounds())[0].wheelchair === true, true);

    await cards().nth(1).getByText(en.more_d47d7c, { exact: true }).click();
    const exempt = cards().nth(1).getByLabel(en.the_top_2b1807, { exact: true });
    await exempt.fill('8');
    await exempt.press('Tab');
    await until(async () => (await storedRounds())[1].exempt, 8);
    assert.deepEqual(await storedRounds(), [
      { kind: 'pools', hits: 5, wheelchair: true },
      { kind: 'pools', hits: 5, alone: true, exempt: 8 },
      { kind: 'de', hits: 15, third: false },
    ]);
  });
});

describe('limits on the stages', () => {
  const morePools = () => format().getByRole('button', { name: /round of pools/ });

  test('with 6 rounds of pools no "+ Pools" is offered anywhere', async () => {
    await choosePreset('pools_only');
    for (let pools = 1; pools < 6; pools += 1) {
      await button(en.add_a_round_b51619).click();
      await cards().nth(pools).waitFor();
    }
    await cards().nth(5).getByRole('heading', { name: 'Round 6, pools' }).waitFor();
    assert.equal(await morePools().count(), 0);
    assert.equal(await format().locator('button', { hasText: en.format_insert_pools }).count(), 0);
    await button(en.add_a_direct_71fd47).waitFor();
    await button(text('add_a_cut_c8a1bb', { value1: 1 })).waitFor();
  });

  test('the only stage cannot be removed or moved', async () => {
    await choosePreset('de_only');
    assert.equal(await cards().count(), 1);
    assert.equal(await format().getByRole('button', { name: text('remove_value1_0ab4d0', { value1: en.the_direct_elimination_466d81 }) }).count(), 0);
    assert.equal(await format().getByRole('button', { name: /^Move / }).count(), 0);
  });
});

describe('once a round is drawn', () => {
  // Six fencers checked in and drawn into one pool, written to the log as the pools screen would,
  // then the page opened again on the format tab.
  before(async () => {
    await choosePreset('standard');
    const fencers = ['a1', 'a2', 'a3', 'a4', 'a5', 'a6'];
    const batch = fencers.flatMap((id, n) => [
      { key: `event/${event}/fencer/${id}`, value: { given: 'Ada', family: `Fencer ${n + 1}` } },
      { key: `event/${event}/present/${id}`, value: true },
    ]);
    batch.push({ key: `event/${event}/pools`, value: { id: 'd1', sizes: [6], order: fencers } });
    const { handle } = await bridge(page, 'store_open', { competition });
    await bridge(page, 'store_write', { handle, batch });
    await bridge(page, 'store_close', { handle });
    await page.reload();
    await format().getByText(en.to_change_a_badc97).waitFor();
  });

  test('presets lock, the drawn round keeps only its hits, and later stages stay open', async () => {
    await format().getByText(en.format_presets_locked).waitFor();
    assert.equal(await format().locator('.presets button:disabled').count(), 10);
    const insertPools = format().locator('button', { hasText: en.format_insert_pools });
    assert.deepEqual(await insertPools.evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label'))), [
      text('format_insert_pools_after', { value1: 'round 1, pools' }),
    ], 'nothing goes before the drawn round');

    const pools = cards().first();
    const name = 'round 1, pools';
    assert.equal(await format().getByRole('button', { name: text('remove_value1_0ab4d0', { value1: name }) }).count(), 0);
    assert.equal(await pools.getByRole('button', { name: text('format_move_down', { value1: name }) }).isDisabled(), true);
    assert.equal(await pools.getByRole('checkbox', { name: en.wheelchair_two_pistes }).isDisabled(), true);

    const hits = pools.getByLabel(en.pools_bouts_to_ee30bb, { exact: true });
    assert.equal(await hits.isDisabled(), false);
    await hits.fill('4');
    await hits.press('Tab');
    for (let tries = 0; tries < 50 && (await storedRounds())[0].hits !== 4; tries += 1) await page.waitForTimeout(100);
    assert.equal((await storedRounds())[0].hits, 4);

    assert.equal(await cards().nth(1).getByLabel(en.de_stop_label, { exact: true }).isDisabled(), false);
    await snapshot(page, 'event-format-drawn', format());
  });
});

test('the tab speaks French in a French browser', async () => {
  const fr = JSON.parse(readFileSync(new URL('../../../i18n/fr.json', import.meta.url), 'utf8'));
  const french = await launchBrowser();
  try {
    const context = await french.newContext({ locale: 'fr-FR', viewport: { width: 1280, height: 800 } });
    const frPage = await context.newPage();
    await frPage.goto(new URL(`competitions/${competition}/events/${event}#format`, process.env.VARNEL_URL).href);
    const tab = frPage.locator('.format-tab');
    await tab.getByRole('heading', { level: 2, name: fr.format_2f3436 }).waitFor();
    await tab.getByRole('heading', { name: fr.format_stages_heading }).waitFor();
    // Names read mid-sentence in accessible names, and with a capital as a card's heading.
    const name = fr.round_value1_pools_d4da71.replace('{value1}', '1');
    await tab.getByRole('heading', { level: 4, name: name.charAt(0).toUpperCase() + name.slice(1) }).waitFor();
    await tab.getByRole('button', { name: fr.format_insert_pools_after.replace('{value1}', name) }).waitFor();
    await tab.getByLabel(fr.pools_bouts_to_ee30bb, { exact: true }).first().waitFor();
    await snapshot(frPage, 'event-format-fr', tab);
  } finally {
    await french.close();
  }
});
