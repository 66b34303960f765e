// Giving the pools their referees, signed in against the suite's `varnel-service`: a referee added
// to the competition counts as here once they have signed in on their own phone, the pools screen
// says how few have, and "Give the pools referees" fills every pool with them.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { nextCode, printedCodes, signInThroughBridge } from './bridge_support.mjs';
import { act, addFencers, en, eventPath, newEvent, openStore, partsOf, text } from './event_frame_support.mjs';
import { startBrowser, submit } from './shell_support.mjs';

let browser;
let setup;
let ids;
let handle;

// The referee signs in from a phone of their own: straight to the service, as its pages do.
async function signInElsewhere(email) {
  const service = process.env.VARNEL_SERVICE_URL;
  const post = (path, body) =>
    fetch(new URL(`/api${path}`, service), { method: 'POST', headers: { 'content-type': 'application/json' }, body: JSON.stringify(body) });
  const seen = printedCodes(email).length;
  assert.equal((await post('/sign-in', { email })).status, 200);
  assert.equal((await post('/sign-in/code', { email, code: await nextCode(email, seen) })).status, 200);
}

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  await signInThroughBridge(setup, 'ada@example.org', 'Ada Lovelace');
  ids = await newEvent(setup, { name: 'Referees Open' });
  for (const [email, club] of [
    ['rita@example.org', 'Club 1'],
    ['sam@example.org', 'Club 2'],
  ]) {
    const added = await submit(setup, `/competitions/${ids.competition}`, { action: 'referee', email, club });
    assert.ok(added.ok, JSON.stringify(added.answer));
  }
  handle = await openStore(setup, ids.competition);
  await act(setup, handle, ids.event, { act: 'rounds_preset', preset: 'standard' });
  await addFencers(setup, handle, ids.event, 18);
  await act(setup, handle, ids.event, { act: 'everyone_here' });
  // The draw form is the pools suites' own: three pools of six drawn by its act.
  const drawn = await act(setup, handle, ids.event, { act: 'pools_draw', stage: 'pools', sizes: [6, 6, 6] });
  assert.equal(drawn.refused, undefined, drawn.refused);
});

after(() => browser?.close());

test('only a referee who has signed in is given a pool, and the screen says how few there are', async () => {
  await signInElsewhere('rita@example.org');
  const page = await browser.open(`${eventPath(ids)}#pools`);
  const section = page.locator('main section[aria-labelledby="pools"]');
  await section.getByText(text('value1_signed_in_f3f412', { value1: en.only_1_referee_be75d5, value2: 3 })).waitFor();
  await section.getByText(text('given_nothing_as_41fe40', { value1: 'sam@example.org' })).waitFor();

  const give = section.getByRole('button', { name: en.give_the_pools_998bb2 });
  await give.focus();
  await page.keyboard.press('Enter');
  await give.waitFor({ state: 'detached' });
  const pools = (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools;
  assert.deepEqual(
    pools.map((pool) => pool.where.referee),
    ['rita@example.org', 'rita@example.org', 'rita@example.org'],
  );
  assert.ok(pools.every((pool) => pool.where.official !== ''));
  // The referee sends the bouts of their pools from their phone.
  await section.locator('.pool-scores[data-pool="1"]').getByText(text('value1_sends_these_aad75c', { value1: 'rita@example.org' })).waitFor();
});
