// Events derived from a round, through the page: a mixed event's pools offer the women first; a
// Plate is created from the eliminated of the pools (the service's add, then the one batch), its
// page names its source; a score changed in the parent marks it stale and "Refresh from source"
// takes the eliminated again; the Plate is then fenced to its results. Fencers, check-in and the
// parent's scores are other suites' and are given by acts.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { bridge } from './bridge_support.mjs';
import { act, en, eventPath, newEvent, openStore, partsOf, text } from './event_frame_support.mjs';
import { snapshot } from './competitions_support.mjs';
import { startBrowser } from './shell_support.mjs';

let browser;
let setup;
let handle;
let competition;
let parent;
// The Plate's id, once created on the page.
let plate = '';

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  const made = await newEvent(setup, { name: 'Derived Cup', gender: 'mixed', category: 'Senior' });
  competition = made.competition;
  parent = made.event;
  handle = await openStore(setup, competition);
  // Ten fencers, five of them women; the cut after the pools keeps eight.
  for (let number = 1; number <= 10; number += 1) {
    const added = await act(setup, handle, parent, {
      act: 'fencer_add',
      fields: {
        family: `Fencer ${String(number).padStart(3, '0')}`,
        given: 'Alex',
        club: `Club ${number % 4}`,
        nation: 'FRA',
        licence: '',
        rank: String(number),
        gender: number % 2 ? 'women' : 'men',
      },
    });
    assert.equal(added.refused, undefined, added.refused);
  }
  await act(setup, handle, parent, { act: 'everyone_here' });
  const chosen = await act(setup, handle, parent, { act: 'rounds_preset', preset: 'fie_cut' });
  assert.equal(chosen.refused, undefined, chosen.refused);
  const drawn = await act(setup, handle, parent, { act: 'pools_draw', stage: 'pools', sizes: [5, 5] });
  assert.equal(drawn.refused, undefined, drawn.refused);
  let scored = 0;
  for (const bout of await poolBouts()) {
    const answer = await act(setup, handle, parent, { act: 'bout_hits', bout: bout.key, right: '5', left: String(scored % 5) });
    assert.equal(answer.refused, undefined, answer.refused);
    scored += 1;
  }
});

after(async () => {
  await browser?.close();
});

async function poolBouts() {
  return (await partsOf(setup, handle, parent))['stage/pools'].pools.pools.flatMap((pool) => pool.bouts);
}

const settled = (page) =>
  page.waitForFunction(() => document.querySelector('main p.status') && !document.querySelector('main p.status').textContent.includes('…'));

async function openEvent(event, tab) {
  const page = await browser.open(`${eventPath({ competition, event })}#${tab}`);
  await settled(page);
  return page;
}

const eventCount = async () => (await bridge(setup, 'service_read', { path: `/competitions/${competition}` })).events.length;
const panelOf = (page) => page.locator('section.derive-panel');
const sliceButton = (page, key, count) => panelOf(page).getByRole('button', { name: text(key, { value1: count }), exact: true });
const eliminatedOf = async () =>
  (await partsOf(setup, handle, parent))['stage/pools'].derive.slices.find((slice) => slice.slice === 'eliminated').fencers;

test('the pools of a mixed event open the panel on the women, and the button closes it', async () => {
  const page = await openEvent(parent, 'pools');
  const button = page.getByRole('button', { name: en.derive_button, exact: true });
  await button.click();
  const panel = panelOf(page);
  await panel.getByRole('heading', { name: text('derive_title', { value1: en.pools_d46fbd }) }).waitFor();
  assert.equal(await sliceButton(page, 'derive_preset_women', 5).getAttribute('aria-pressed'), 'true');
  assert.equal(await sliceButton(page, 'derive_preset_all', 10).getAttribute('aria-pressed'), 'false');
  assert.equal(await panel.getByRole('checkbox', { checked: true }).count(), 5);
  assert.equal(await panel.getByLabel(en.who_its_for_71ef52).inputValue(), 'women');
  assert.equal(await panel.getByLabel(en.age_category_805aee).inputValue(), 'Senior');
  assert.equal(await panel.getByLabel(en.weapon_171078).inputValue(), 'foil');
  await panel.getByRole('button', { name: text('derive_submit', { value1: 5 }) }).waitFor();
  await snapshot(page, 'derive-panel', panel);
  await button.click();
  await panel.waitFor({ state: 'detached' });
  await page.close();
});

test('a Plate made from the eliminated of the pools starts with them checked in and names its source', async () => {
  const eliminated = await eliminatedOf();
  assert.equal(eliminated.length, 2);
  const page = await openEvent(parent, 'pools');
  const parentTitle = await page.getByRole('heading', { level: 1 }).textContent();
  await page.getByRole('button', { name: en.derive_button, exact: true }).click();
  await sliceButton(page, 'derive_preset_eliminated', 2).click();
  const panel = panelOf(page);
  assert.equal(await panel.getByLabel(en.age_category_805aee).inputValue(), 'Senior Plate');
  assert.equal(await panel.getByLabel(en.who_its_for_71ef52).inputValue(), 'mixed');
  // Unticking one leaves too few for an event; ticking it again chooses by hand.
  const first = panel.getByRole('checkbox', { checked: true }).first();
  await first.uncheck();
  assert.ok(await panel.getByRole('button', { name: text('derive_submit', { value1: 1 }) }).isDisabled());
  await sliceButton(page, 'derive_preset_eliminated', 2).click();
  await panel.getByRole('button', { name: text('derive_submit', { value1: 2 }) }).click();

  await page.waitForURL((url) => /\/events\/[^/#]+/.test(url.pathname) && !url.pathname.endsWith(`/events/${parent}`));
  plate = page.url().match(/\/events\/([^/#?]+)/)[1];
  await settled(page);
  assert.match(await page.getByRole('heading', { level: 1 }).textContent(), /Senior Plate/);
  const banner = page.getByRole('link', { name: text('derive_from_banner', { value1: parentTitle, value2: text('round_value1_e7071d', { value1: 1 }) }) });
  await banner.waitFor();
  assert.equal(await page.locator('.stale-source').count(), 0);

  const parts = await partsOf(setup, handle, plate);
  assert.deepEqual(parts.fencers.fencers.map((fencer) => fencer.id).sort(), [...eliminated].sort());
  assert.ok(parts.fencers.fencers.every((fencer) => fencer.present));
  assert.deepEqual(parts.status.source.source.order, eliminated);
  assert.equal(parts.status.source.source.slice, 'eliminated');
  assert.deepEqual(parts.format.rounds, [{ kind: 'de', hits: 15, third: false }]);
  await page.close();
});

test('a score changed in the parent marks the Plate stale, and refreshing takes the eliminated again', async () => {
  assert.ok(plate, 'the Plate was created');
  const before = await eliminatedOf();
  // The last of the eliminated wins every bout of theirs 5 to 0 and goes through.
  const last = before.at(-1);
  for (const bout of (await poolBouts()).filter((each) => each.right.id === last || each.left.id === last)) {
    const mine = bout.right.id === last;
    const answer = await act(setup, handle, parent, { act: 'bout_hits', bout: bout.key, right: mine ? '5' : '0', left: mine ? '0' : '5' });
    assert.equal(answer.refused, undefined, answer.refused);
  }
  const now = await eliminatedOf();
  assert.ok(!now.includes(last));

  const page = await openEvent(plate, 'entries');
  const stale = page.locator('.stale-source');
  await stale.waitFor();
  assert.match(await stale.textContent(), new RegExp(en.derive_stale.split('{value1}')[0]));
  await snapshot(page, 'derive-stale');
  await stale.getByRole('button', { name: en.derive_refresh, exact: true }).click();
  await stale.waitFor({ state: 'detached' });
  const parts = await partsOf(setup, handle, plate);
  assert.deepEqual(parts.fencers.fencers.map((fencer) => fencer.id).sort(), [...now].sort());
  assert.deepEqual(parts.status.source.source.order, now);
  assert.equal(parts.status.source.stale, false);
  await page.close();
});

test('the Plate is fenced to its results', async () => {
  const made = await act(setup, handle, plate, { act: 'tableau_make', stage: 'elimination' });
  assert.equal(made.refused, undefined, made.refused);
  for (;;) {
    const screen = (await partsOf(setup, handle, plate))['stage/elimination'].screen;
    const ready = screen.groups.flatMap((group) => group.rounds).flatMap((round) => round.bouts.filter((bout) => bout.ready));
    if (ready.length === 0) break;
    for (const bout of ready) {
      const answer = await act(setup, handle, plate, { act: 'tableau_hits', place: bout.place, top: '15', bottom: '9' });
      assert.equal(answer.refused, undefined, answer.refused);
    }
  }
  const page = await openEvent(plate, 'results');
  const results = (await partsOf(setup, handle, plate)).results.results;
  assert.equal(results.final, true);
  assert.deepEqual(results.places.map((place) => place.place), [1, 2]);
  const winner = results.places[0].fencer.name;
  await page.locator('[data-print-part="results"]').getByText(winner).first().waitFor();
  await page.close();
});

test('when the service refuses the new event, the panel says why and nothing is written', async () => {
  const eventsBefore = await eventCount();
  const page = await openEvent(parent, 'pools');
  await page.getByRole('button', { name: en.derive_button, exact: true }).click();
  const panel = panelOf(page);
  // The eliminated propose the Plate, which the competition has already.
  const eliminated = await eliminatedOf();
  await sliceButton(page, 'derive_preset_eliminated', eliminated.length).click();
  await panel.getByRole('button', { name: text('derive_submit', { value1: eliminated.length }) }).click();
  await panel.getByRole('alert').getByText(text('already_has_event', { event: 'Senior Plate Mixed Foil' })).waitFor();
  assert.ok(page.url().includes(`/events/${parent}`));
  // What was chosen stays for another try.
  assert.equal(await panel.getByLabel(en.age_category_805aee).inputValue(), 'Senior Plate');
  assert.equal(await eventCount(), eventsBefore);
  await page.close();
});

test('when the new event cannot be written, the event the service made is taken off again', async () => {
  const eventsBefore = await eventCount();
  const page = await openEvent(parent, 'pools');
  // The host refuses the batch once, as when the round changed between the two steps.
  await page.route('**/bridge/event_act', (route) => route.fulfill({ status: 422, contentType: 'text/plain', body: 'The round changed.' }), { times: 1 });
  await page.getByRole('button', { name: en.derive_button, exact: true }).click();
  const panel = panelOf(page);
  await sliceButton(page, 'derive_preset_all', 10).click();
  await panel.getByLabel(en.age_category_805aee).fill('Veteran');
  await panel.getByRole('button', { name: text('derive_submit', { value1: 10 }) }).click();
  await panel.getByRole('alert').waitFor();
  assert.ok(page.url().includes(`/events/${parent}`));
  await page.waitForFunction(() => !document.querySelector('section.derive-panel button[type=submit]')?.disabled);
  assert.equal(await eventCount(), eventsBefore);
  await page.close();
});
