// A drawn pools round's tools against `varnel --serve`: 24 fencers in four pools of six (drawn by
// the host's act), a piste and a referee typed on a pool card, a late fencer added
// and taken out, a hand move refused and made and put back, and free pistes given beside another
// event that holds one.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { bridge, mainOf, startBrowser, submit } from './competitions_support.mjs';
import { act, addEvent, addFencers, en, newEvent, openStore, partsOf, text } from './event_frame_support.mjs';

let browser;
let page;
let main;
let handle;
let event;
let ids;
let names;
let draw;

const facts = async (prefix) => bridge(page, 'store_facts', { handle, prefix });

// `count` fencers entered, the first `here` of them here and drawn in pools of `sizes`.
async function seedDrawn(eventId, count, { sizes, here = count }) {
  await act(page, handle, eventId, { act: 'rounds_preset', preset: 'standard' });
  const fencers = await addFencers(page, handle, eventId, count);
  for (const id of fencers.slice(0, here)) await act(page, handle, eventId, { act: 'here', fencer: id, here: true });
  const drawn = await act(page, handle, eventId, { act: 'pools_draw', stage: 'pools', sizes });
  assert.equal(drawn.refused, undefined, drawn.refused);
  return fencers;
}

const poolsOf = async (eventId) => (await partsOf(page, handle, eventId))['stage/pools'].pools;

before(async () => {
  browser = await startBrowser();
  page = await browser.open('competitions');
  const made = await newEvent(page, { name: 'Pools Open' });
  event = made.event;
  const saved = await submit(page, `/competitions/${made.competition}`, { action: 'pistes', pistes: '1-6' });
  assert.ok(saved.ok, JSON.stringify(saved.answer));
  handle = await openStore(page, made.competition);
  // Another event already fences on piste 2.
  const other = await addEvent(page, made.competition, { gender: 'women' });
  await seedDrawn(other, 3, { sizes: [3] });
  const placed = await act(page, handle, other, { act: 'place_set', place: (await poolsOf(other)).pools[0].place, field: 'piste', text: '2', referees: [] });
  assert.equal(placed.refused, undefined, placed.refused);
  // 25 entered: the last is not here at the draw.
  ids = await seedDrawn(event, 25, { sizes: [6, 6, 6, 6], here: 24 });
  draw = (await poolsOf(event)).draw;
  const listed = Object.fromEntries(
    (await bridge(page, 'event_view', { handle, event })).parts.fencers.value.fencers.map((fencer) => [fencer.id, fencer.name]),
  );
  names = ids.map((id) => listed[id]);
  await page.goto(new URL(`/competitions/${made.competition}/events/${event}#pools`, page.url()).href);
  main = mainOf(page);
  await card(1).waitFor();
});

after(async () => {
  await browser?.close();
});

const card = (number) => main.locator('article.pool-card').filter({ has: page.getByRole('heading', { name: text('pool_value1_29a55d', { value1: number }), exact: true }) });
const whereOf = async (number) => (await facts(`event/${event}/where/pool/${draw}/${number}`))[`event/${event}/where/pool/${draw}/${number}`] ?? null;

async function eventually(read, expected) {
  for (let tries = 0; tries < 50; tries += 1) {
    try {
      assert.deepEqual(await read(), expected);
      return;
    } catch {
      // not yet
    }
    await page.waitForTimeout(100);
  }
  assert.deepEqual(await read(), expected);
}

describe('the tools of a drawn pools round', () => {
  test('each card shows its pool, empty place fields and its progress', async () => {
    assert.equal(await main.locator('article.pool-card').count(), 4);
    await card(1).getByText(text('value1_of_value2_87ac7f', { value1: 0, value2: 15 })).waitFor();
    assert.equal(await card(1).getByLabel(en.piste_15e643, { exact: true }).inputValue(), '');
    assert.equal(await card(1).getByLabel(en.referee_24d350, { exact: true }).getAttribute('maxlength'), '200');
  });

  test('a piste and a referee typed are stored once each, trimmed, on change', async () => {
    const piste = card(1).getByLabel(en.piste_15e643, { exact: true });
    await piste.fill('  Blue 9 ');
    await piste.press('Tab');
    await eventually(() => whereOf(1), { piste: 'Blue 9', referee: '', official: '' });
    await page.waitForFunction(() => document.activeElement?.id === 'referee-1');
    const referee = card(1).getByLabel(en.referee_24d350, { exact: true });
    assert.equal(await referee.getAttribute('list'), 'referees');
    await referee.fill('rita@example.org');
    await referee.press('Enter');
    await eventually(() => whereOf(1), { piste: 'Blue 9', referee: 'rita@example.org', official: '' });
    assert.match(await referee.getAttribute('class'), /\baddress\b/);
    assert.equal(await piste.inputValue(), 'Blue 9');
  });

  test('a fencer here after the draw is added to the smallest pool, then taken out', async () => {
    const late = names[24];
    await act(page, handle, event, { act: 'here', fencer: ids[24], here: true });
    // Another act makes the page ask for the parts: a tick here is the entries tab's.
    await page.reload();
    await main.getByText(text('value1_is_here_12158d', { value1: late }), { exact: true }).waitFor();
    const select = main.getByLabel(en.add_them_to_9972b7, { exact: true });
    assert.equal(await select.inputValue(), '1');
    await main.getByRole('button', { name: text('add_value1_470600', { value1: late }) }).click();
    await main.getByText(text('value1_was_added_fa2582', { value1: late, value2: 1 }), { exact: false }).waitFor();
    await card(1).getByText(text('value1_of_value2_87ac7f', { value1: 0, value2: 21 })).waitFor();
    await main.getByRole('button', { name: text('take_value1_out_618e06', { value1: late }) }).click();
    await main.getByText(text('value1_is_here_12158d', { value1: late }), { exact: true }).waitFor();
    assert.deepEqual(await facts(`event/${event}/late/`), {});
  });

  test('a move into the pool they are in is refused where it was asked; another is made and put back', async () => {
    const mover = names[0];
    await main.getByText(en.move_a_fencer_22ddfe, { exact: true }).click();
    await main.locator('#move-who').selectOption({ label: text('value1_pool_value2_cf813c', { value1: mover, value2: 1 }) });
    await main.locator('#move-to').selectOption('1');
    await main.locator('#move-why').fill('Same club as the referee');
    await main.getByRole('button', { name: en.move_them_77000c }).click();
    await main.getByRole('alert').filter({ hasText: en.theyre_in_that_e0c180 }).waitFor();
    // What was typed stays for the next attempt.
    assert.equal(await main.locator('#move-why').inputValue(), 'Same club as the referee');

    await main.locator('#move-to').selectOption('2');
    await main.getByRole('button', { name: en.move_them_77000c }).click();
    const moved = text('value1_was_moved_d7257b', { value1: mover, value2: 1, value3: 2, value4: 'Same club as the referee' });
    await main.getByText(moved, { exact: false }).waitFor();
    assert.equal(await main.getByText(en.theyre_in_that_e0c180).count(), 0);
    assert.equal(await main.locator('#move-why').inputValue(), '');
    await card(2).getByText(text('value1_of_value2_87ac7f', { value1: 0, value2: 21 })).waitFor();

    await main.getByRole('button', { name: text('put_value1_back_7cb8bc', { value1: mover }) }).click();
    await main.getByText(moved, { exact: false }).waitFor({ state: 'detached' });
    assert.deepEqual(await facts(`event/${event}/move/`), {});
  });

  test('free pistes skip the one another event fences on, and keep a piste typed', async () => {
    await main.getByRole('button', { name: en.free_pistes, exact: true }).click();
    await eventually(async () => (await card(4).getByLabel(en.piste_15e643, { exact: true }).inputValue()) || null, '4');
    const pistes = [];
    for (const number of [1, 2, 3, 4]) pistes.push((await whereOf(number))?.piste ?? null);
    assert.deepEqual(pistes, ['Blue 9', '1', '3', '4']);
    await main.getByRole('button', { name: en.free_pistes, exact: true }).waitFor({ state: 'detached' });
  });
});
