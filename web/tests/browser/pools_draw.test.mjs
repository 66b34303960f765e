// A pools stage before and at the draw, against the host: the pool sizes chosen and drawn with the
// keyboard, a draw thrown away at once while nothing is scored, the question once a bout is, and a
// thrown-away draw brought back.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { act, addFencers, en, eventPath, newEvent, openStore, partsOf, plural, statusLine, text } from './event_frame_support.mjs';
import { snapshot } from './competitions_support.mjs';
import { bridge } from './bridge_support.mjs';
import { startBrowser } from './shell_support.mjs';

let browser;
let setup;
let handle;
let ids;
let page;

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  ids = await newEvent(setup, { name: 'Pools Open' });
  handle = await openStore(setup, ids.competition);
  await addFencers(setup, handle, ids.event, 24);
  await act(setup, handle, ids.event, { act: 'everyone_here' });
  page = await browser.open(`${eventPath(ids)}#pools`);
  await storeOpen();
});

async function storeOpen() {
  await statusLine(page).waitFor({ state: 'attached' });
  await page.waitForFunction(() => !document.querySelector('main p.status')?.textContent.includes('…'));
}

after(async () => {
  await browser?.close();
});

const section = () => page.locator('main section[aria-labelledby="pools"]');
const legend = () => section().getByRole('group', { name: text('value1_fencers_value2_d90d06', { value1: 24, value2: en.are_here_c80e2e }) });
const option = (pools, sizes) =>
  legend().getByRole('radio', { name: text('value1_of_value2_882c45', { value1: text('value1_pools_91344e', { value1: pools }), value2: sizes }) });
const drawButton = () => section().getByRole('button', { name: text('draw_value1_831f85', { value1: en.the_pools_ce5934 }) });
const throwButton = () => section().getByRole('button', { name: en.throw_this_draw_a31050 });
const cards = () => section().locator('.pool-card');

async function storedDraw() {
  const facts = await bridge(setup, 'store_facts', { handle, prefix: `event/${ids.event}/pools` });
  return facts[`event/${ids.event}/pools`] ?? null;
}

// One bout of the drawn round scored 5 to 3: by the score act once it is there, else by writing
// the bout's fact the way an undo record does.
async function scoreOneBout() {
  const bout = (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools[0].bouts[0];
  const scored = await act(setup, handle, ids.event, { act: 'bout_hits', bout: bout.key, right: '5', left: '3' });
  if (scored.refused === undefined) return;
  const winnerFirst = bout.right.id < bout.left.id;
  const record = {
    pairs: [{ key: bout.key, value: { hits: winnerFirst ? [5, 3] : [3, 5], winner: winnerFirst ? 0 : 1 } }],
    label: { key: 'undo_draw' },
  };
  const written = await act(setup, handle, ids.event, { act: 'undo', record });
  assert.equal(written.refused, undefined, written.refused);
}

describe('twenty-four fencers here, one round of pools', () => {
  test('the form offers the splits with four pools of six chosen, and the keyboard draws another', async () => {
    await legend().waitFor();
    assert.equal(await section().getByRole('heading', { level: 2 }).innerText(), en.pools_d46fbd);
    assert.equal(await legend().getByRole('radio').count(), 7); // 2 to 8 pools
    assert.ok(await option(4, '6').isChecked());
    await snapshot(page, 'pools-draw-form', section());

    await option(4, '6').focus();
    await page.keyboard.press('ArrowDown');
    assert.ok(await option(5, '5 and 4').isChecked());
    await page.keyboard.press('Tab'); // the wheelchair box
    assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('type')), 'checkbox');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');

    await cards().nth(4).waitFor({ state: 'attached' }); // a card's inside is the scores'
    assert.equal(await cards().count(), 5);
    assert.deepEqual((await storedDraw()).sizes, [5, 5, 5, 5, 4]);
    assert.equal(new URL(page.url()).hash, '#pools');
    await snapshot(page, 'pools-drawn', section());
  });

  test('with no score the draw is thrown away at once, and the form keeps the choice', async () => {
    await throwButton().click();
    await legend().waitFor();
    assert.equal(await storedDraw(), null);
    assert.ok(await option(5, '5 and 4').isChecked());
    await section().getByRole('button', { name: en.bring_back_the_d3da6c }).waitFor();

    await drawButton().click();
    await cards().nth(4).waitFor({ state: 'attached' }); // a card's inside is the scores'
  });

  test('with a score it asks first, and "Keep it" keeps the draw', async () => {
    const draw = await storedDraw();
    await scoreOneBout();
    // Scored on another handle, as another laptop would: the page reads the event again.
    await page.reload();
    await storeOpen();
    await throwButton().click();
    const question = section().getByRole('alert').filter({ hasText: plural('this_removes_the_9bcc36_plural', 1, { value1: 1 }) });
    await question.waitFor();
    await question.getByRole('button', { name: en.keep_it_fdce5d }).click();
    await question.waitFor({ state: 'detached' });
    assert.deepEqual(await storedDraw(), draw);
    assert.equal(await cards().count(), 5);
  });

  test('thrown away after the question, it comes back whole', async () => {
    const draw = await storedDraw();
    await throwButton().click();
    await section().getByRole('button', { name: en.yes_throw_the_95d4a0 }).click();
    await legend().waitFor();
    assert.equal(await storedDraw(), null);

    await section().getByRole('button', { name: en.bring_back_the_d3da6c }).click();
    await cards().nth(4).waitFor({ state: 'attached' }); // a card's inside is the scores'
    assert.deepEqual(await storedDraw(), draw);
    assert.equal(await section().getByRole('button', { name: en.bring_back_the_d3da6c }).count(), 0);
  });
});
