// The cards tab and the strips under pool bouts against the host: a card noted against a bout of a
// drawn pool round and one against no bout, cards under their bouts whatever the language they were
// noted in, the bout choices following the chosen fencer, taking cards back, and excluding a fencer
// after a black card in the pools and in a ready tableau bout, but not from a bout already decided.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { bridge } from './bridge_support.mjs';
import { act, addEvent, addFencers, en, eventPath, newEvent, openStore, partsOf, text } from './event_frame_support.mjs';
import { catalogue, startBrowser } from './shell_support.mjs';

let browser;
let setup;
let handle;
let ids;
let fencers;

const nameOf = (id) => `Alex FENCER ${String(fencers.indexOf(id) + 1).padStart(3, '0')}`;

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  ids = await newEvent(setup);
  handle = await openStore(setup, ids.competition);
  fencers = await addFencers(setup, handle, ids.event, 10);
  await act(setup, handle, ids.event, { act: 'everyone_here' });
  await act(setup, handle, ids.event, { act: 'rounds_preset', preset: 'standard' });
  // The pools screen's draw is tried by its own suite: two pools of five, drawn by its act.
  const drawn = await act(setup, handle, ids.event, { act: 'pools_draw', stage: 'pools', sizes: [5, 5] });
  assert.equal(drawn.refused, undefined, drawn.refused);
});
after(async () => {
  await browser?.close();
});

const tab = (page) => page.locator('section[aria-labelledby="cards"]');
const form = (page) => tab(page).locator('form');
const field = (page, key) => form(page).getByLabel(en[key], { exact: true });
const logItems = (page) => tab(page).locator('.card-log li');

async function openCards(path) {
  const page = await browser.open(`${path}#cards`);
  await tab(page).getByRole('heading', { name: en.cards_a52fcb }).waitFor();
  await page.waitForFunction(() => document.querySelector('section[aria-labelledby="cards"] form button[type="submit"]:not([disabled])'));
  return page;
}

async function note(page, { fencer, colour, bout }) {
  await field(page, 'fencer_464e1e').selectOption({ label: fencer });
  await field(page, 'card_be3702').selectOption({ label: colour });
  if (bout) await field(page, 'card_bout_optional').selectOption({ label: bout });
  await form(page).getByRole('button', { name: en.note_this_card_06b121 }).click();
}

async function storedCards() {
  return (await partsOf(setup, handle, ids.event)).cards.cards;
}

test('a card against the third bout of pool 2 names that bout and shows its label; one against no bout has none', async () => {
  const page = await openCards(eventPath(ids));
  const pools = (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools;
  const bout = pools[1].bouts[2];
  const [right, left] = [nameOf(bout.right.id), nameOf(bout.left.id)];
  const label = 'Pool 2, bout 3';
  assert.equal(await tab(page).getByText(en.no_cards_yet_14d124).count(), 1);

  // The bouts offered follow the fencer: the four bouts of a pool of five, after "no bout".
  await field(page, 'fencer_464e1e').selectOption({ label: right });
  const offered = await field(page, 'card_bout_optional').locator('option').allInnerTexts();
  assert.equal(offered.length, 5);
  assert.equal(offered[0], en.card_bout_none);
  assert.ok(offered.includes(`${label} · ${right} v ${left}`), offered.join(' | '));
  // A fencer of the other pool is not in that bout: the choice goes back to "no bout".
  await field(page, 'card_bout_optional').selectOption({ label: `${label} · ${right} v ${left}` });
  const other = nameOf(pools[0].fencers[0].id);
  await field(page, 'fencer_464e1e').selectOption({ label: other });
  assert.equal(await field(page, 'card_bout_optional').inputValue(), '');

  await note(page, { fencer: right, colour: en.card_colour_1, bout: `${label} · ${right} v ${left}` });
  await logItems(page).first().waitFor();
  assert.equal(await field(page, 'fencer_464e1e').inputValue(), '', 'the form starts again');
  await note(page, { fencer: left, colour: en.card_colour_0 });
  await logItems(page).nth(1).waitFor();

  const stored = await storedCards();
  assert.deepEqual(
    stored.map(({ fencer, colour, at, by }) => ({ fencer, colour, at, by })),
    [
      { fencer: bout.right.id, colour: 'red', at: { key: 'value1_bout_value2_860ae7', values: { value1: [{ key: 'pool_f13024' }, ' 2'], value2: 3 } }, by: '' },
      { fencer: bout.left.id, colour: 'yellow', at: '', by: '' },
    ],
  );
  const [first, second] = [logItems(page).nth(0), logItems(page).nth(1)];
  assert.match(await first.innerText(), new RegExp(`${right}[\\s\\S]*${en.card_colour_1}[\\s\\S]*${label}`));
  assert.equal(await first.locator('.penalty.red').count(), 1);
  assert.equal(await second.locator('.small').count(), 0, 'no bout, nobody signed in: no small line');

  // Taken back by the button named for the fencer and the colour.
  await tab(page).getByRole('button', { name: text('take_back_value1s_8fcce9', { value1: right, value2: 'red' }) }).click();
  await tab(page).getByRole('button', { name: text('take_back_value1s_8fcce9', { value1: left, value2: 'yellow' }) }).click();
  await tab(page).getByText(en.no_cards_yet_14d124).waitFor();
  assert.deepEqual(await storedCards(), []);
  await page.close();
});

test('a card noted under a bout shows there and in the log; one noted for pool 2, bout 3 shows under that bout', async () => {
  const pools = (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools;
  const [first, third] = [pools[0].bouts[0], pools[1].bouts[2]];
  const page = await browser.open(`${eventPath(ids)}#pools`);
  const item = page.locator(`li.bout[data-bout="${first.key}"]`);
  await item.getByRole('button', { name: en.card_add }).click();
  // The bout's first fencer and a yellow card are chosen already.
  await item.getByRole('button', { name: en.note_this_card_06b121 }).click();
  await item.locator('.penalty.yellow').waitFor();
  await act(setup, handle, ids.event, { act: 'card_note', fencer: third.left.id, colour: 'red', at: third.key });
  assert.deepEqual(
    (await storedCards()).map(({ fencer, colour, bout }) => ({ fencer, colour, bout })),
    [
      { fencer: first.right.id, colour: 'yellow', bout: first.key },
      { fencer: third.left.id, colour: 'red', bout: third.key },
    ],
  );

  await page.reload();
  const thirdItem = page.locator(`li.bout[data-bout="${third.key}"]`);
  await thirdItem.locator('.penalty.red').waitFor();
  assert.equal(await page.locator('li.bout .penalty').count(), 2, 'each card under its own bout only');
  for (const [bout, fencer, colour] of [[item, first.right.id, 'yellow'], [thirdItem, third.left.id, 'red']]) {
    await bout.getByRole('button', { name: text('take_back_value1s_8fcce9', { value1: nameOf(fencer), value2: colour }) }).click();
    await bout.locator('.penalty').waitFor({ state: 'detached' });
  }
  assert.deepEqual(await storedCards(), []);
  await page.close();
});

test('a card noted on a French page shows under its bout on an English one; an older card keeps its label', async () => {
  const fr = catalogue('fr');
  const bout = (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools[0].bouts[1];
  const french = await browser.open(`${eventPath(ids)}#pools`, { locale: 'fr-FR' });
  const frenchItem = french.locator(`li.bout[data-bout="${bout.key}"]`);
  await frenchItem.getByRole('button', { name: fr.card_add }).click();
  await frenchItem.getByRole('button', { name: fr.note_this_card_06b121 }).click();
  await frenchItem.locator('.penalty.yellow').waitFor();
  await french.close();
  // Noted before cards named their bout: the label itself, in the language of the page that noted it.
  const older = `event/${ids.event}/card/2026-01-01T09:00:00.000Z-0000abcd`;
  await bridge(setup, 'store_write', {
    handle,
    batch: [{ key: older, value: { fencer: bout.left.id, colour: 'red', at: 'Pool 1, bout 2', by: '' } }],
  });

  const page = await openCards(eventPath(ids));
  const label = 'Pool 1, bout 2';
  await logItems(page).nth(1).waitFor();
  for (const item of [logItems(page).nth(0), logItems(page).nth(1)]) assert.match(await item.innerText(), new RegExp(label));
  await page.close();
  const pools = await browser.open(`${eventPath(ids)}#pools`);
  const item = pools.locator(`li.bout[data-bout="${bout.key}"]`);
  await item.locator('.penalty.red').waitFor();
  assert.equal(await item.locator('.penalty.yellow').count(), 1);
  assert.equal(await pools.locator('li.bout .penalty').count(), 2, 'both under that bout only');
  for (const card of await storedCards()) await act(setup, handle, ids.event, { act: 'card_take_back', card: card.card });
  assert.deepEqual(await storedCards(), []);
  await pools.close();
});

test('a black card waits for an exclusion; “Exclude” takes the fencer out of the last pools round', async () => {
  const page = await openCards(eventPath(ids));
  const fencer = fencers[3];
  await note(page, { fencer: nameOf(fencer), colour: en.card_colour_2 });
  const alert = tab(page).getByText(text('value1_has_a_f17fe9', { value1: nameOf(fencer), value2: '' }));
  await alert.waitFor();
  await tab(page).getByRole('button', { name: text('exclude_value1_d36c44', { value1: nameOf(fencer) }) }).click();
  await alert.waitFor({ state: 'detached' });

  const parts = await partsOf(setup, handle, ids.event);
  const pool = parts['stage/pools'].pools.pools.find((each) => each.fencers.some((one) => one.id === fencer));
  assert.equal(pool.fencers.find((one) => one.id === fencer).out, 'excluded');
  // Their bouts are annulled, so no card can be noted against them any more.
  assert.equal(parts.cards.cardBouts.filter((bout) => bout.fencers.some((one) => one.id === fencer)).length, 0);
  assert.equal(parts.cards.cards.length, 1, 'the card itself stays in the log');
  await page.close();
});

test('after a black card in a ready tableau bout, “Exclude” gives the bout to the opponent with no hits', async () => {
  const event = await addEvent(setup, ids.competition, { weapon: 'epee', gender: 'women', category: 'Senior' });
  const seeds = await addFencers(setup, handle, event, 4, { from: 11 });
  await act(setup, handle, event, { act: 'everyone_here' });
  await act(setup, handle, event, { act: 'rounds_preset', preset: 'de_only' });
  await bridge(setup, 'store_write', { handle, batch: [{ key: `event/${event}/tableau`, value: { id: 'a1b2c3d4', pools: '', seeds } }] });
  const page = await openCards(eventPath({ competition: ids.competition, event }));

  // Seeds 1 and 4 meet in the first semi-final.
  const excluded = 'Alex FENCER 011';
  await note(page, { fencer: excluded, colour: en.card_colour_2, bout: `Semi-finals, bout 1 · ${excluded} v Alex FENCER 014` });
  await tab(page).getByText(text('value1_has_a_f17fe9', { value1: excluded, value2: ' (Semi-finals, bout 1)' })).waitFor();
  await tab(page).getByRole('button', { name: text('exclude_value1_d36c44', { value1: excluded }) }).click();
  await tab(page).locator('.black-card').waitFor({ state: 'detached' });

  const tableau = (await partsOf(setup, handle, event))['stage/elimination'].tableau;
  const semi = tableau.tables.find((table) => table.size === 4).bouts.find((bout) => bout.top?.id === seeds[0] || bout.bottom?.id === seeds[0]);
  const winner = semi.winner === 'top' ? semi.top : semi.bottom;
  assert.equal(winner.id, seeds[3]);
  assert.equal(semi.hits, null);
  assert.equal(semi.out, 'excluded');

  // Seed 3 loses the other semi-final on the piste, then gets a black card: the bout stays as it
  // was fenced, and there is nothing left to exclude them from.
  const other = tableau.tables.find((table) => table.size === 4).bouts.find((bout) => bout !== semi);
  const loser = other.top.id === seeds[2] ? 'top' : 'bottom';
  const fenced = await act(setup, handle, event, { act: 'tableau_hits', place: other.place, top: loser === 'top' ? '9' : '15', bottom: loser === 'top' ? '15' : '9' });
  assert.equal(fenced.refused, undefined, fenced.refused);
  const late = 'Alex FENCER 013';
  await note(page, { fencer: late, colour: en.card_colour_2 });
  await tab(page).getByRole('button', { name: text('exclude_value1_d36c44', { value1: late }) }).click();
  await tab(page).getByRole('alert').filter({ hasText: text('exclude_no_bout', { value1: late }) }).waitFor();
  const after = (await partsOf(setup, handle, event))['stage/elimination'].tableau;
  const decided = after.tables.find((table) => table.size === 4).bouts.find((bout) => bout.place === other.place);
  assert.deepEqual([decided.hits, decided.out], [loser === 'top' ? [9, 15] : [15, 9], null]);
  assert.equal((await partsOf(setup, handle, event)).cards.blackCards.length, 1, 'the card still waits');
  await page.close();
});
