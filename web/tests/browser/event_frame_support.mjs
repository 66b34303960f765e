// What the event page suites share: events made through the device's bridge, fencers and formats
// given by the host's own acts (the page's tabs are tried by their own suites), and the frame's
// landmarks found the way a person finds them.
import assert from 'node:assert/strict';
import { bridge } from './bridge_support.mjs';
import { catalogue, submit } from './shell_support.mjs';

export const en = catalogue('en');

// A message with its placeholders filled, in a language's catalogue (English by default).
export function text(key, params = {}, texts = en) {
  return texts[key].replace(/\{(\w+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
}

// A plural message's form for `count`, English rules.
export function plural(key, count, params = {}) {
  const message = en[key];
  return (count === 1 ? message.one : message.other).replace(/\{(\w+)\}/g, (whole, name) =>
    name === 'count' ? String(count) : name in params ? String(params[name]) : whole,
  );
}

// A competition with one event; answers both ids.
export async function newEvent(page, { name = 'Winter Open', weapon = 'foil', gender = 'men', category = 'Senior' } = {}) {
  const made = await submit(page, '/competitions', { name, venue: 'Salle Rameau', country: 'FRA', starts: '2099-06-05', days: '1' });
  assert.ok(made.ok, JSON.stringify(made.answer));
  return { competition: made.answer.id, event: await addEvent(page, made.answer.id, { weapon, gender, category }) };
}

// Another event of a competition; answers its id.
export async function addEvent(page, competition, { weapon = 'foil', gender = 'men', category = 'Senior' } = {}) {
  const before = await eventIds(page, competition);
  const added = await submit(page, `/competitions/${competition}`, { action: 'add', weapon, gender, category });
  assert.ok(added.ok, JSON.stringify(added.answer));
  const after = await eventIds(page, competition);
  const made = after.filter((id) => !before.includes(id));
  assert.equal(made.length, 1);
  return made[0];
}

async function eventIds(page, competition) {
  const answer = await bridge(page, 'service_read', { path: `/competitions/${competition}` });
  return answer.events.map((event) => event.id);
}

// The host's handle on a competition's store, as the page's own is opened.
export async function openStore(page, competition) {
  return (await bridge(page, 'store_open', { competition })).handle;
}

export const act = (page, handle, event, sent) => bridge(page, 'event_act', { handle, event, act: sent });

// Each part's value, the stages whole as the sections read them: a stage's pools, tableau and texts
// come as parts of their own, referenced in the stage by `{ part: name }`.
export async function partsOf(page, handle, event) {
  const answer = await bridge(page, 'event_view', { handle, event });
  const values = Object.fromEntries(Object.entries(answer.parts).map(([name, part]) => [name, part.value]));
  const piece = (slot) => (slot !== null && typeof slot === 'object' && typeof slot.part === 'string' ? values[slot.part] : slot);
  for (const name of Object.keys(values).filter((each) => /^stage\/[^/]+$/.test(each))) {
    const stage = { ...values[name] };
    if ('screen' in stage) stage.screen = piece(stage.screen);
    if ('tableau' in stage) stage.tableau = piece(stage.tableau);
    if ('tools' in stage) stage.tools = piece(stage.tools);
    if (Array.isArray(stage.pools?.pools)) stage.pools = { ...stage.pools, pools: stage.pools.pools.map(piece) };
    values[name] = stage;
  }
  return values;
}

// `count` fencers with family names that sort in the order made ("Fencer 001"...); answers their ids.
export async function addFencers(page, handle, event, count, { from = 1 } = {}) {
  for (let number = from; number < from + count; number += 1) {
    const family = `Fencer ${String(number).padStart(3, '0')}`;
    await act(page, handle, event, {
      act: 'fencer_add',
      fields: { family, given: 'Alex', club: `Club ${number % 7}`, nation: 'FRA', licence: '', rank: String(number) },
    });
  }
  return (await partsOf(page, handle, event)).fencers.fencers.map((fencer) => fencer.id);
}

export const eventPath = ({ competition, event }) => `competitions/${competition}/events/${event}`;

// The frame's landmarks.
export const tabBar = (page, texts = en) => page.getByRole('navigation', { name: texts.parts_of_this_827921 });
export const statusLine = (page) => page.locator('main p.status[role="status"]');

// The tab the bar marks as current, by its link's hash.
export async function currentTab(page, texts = en) {
  const current = tabBar(page, texts).locator('a[aria-current="page"]');
  await current.waitFor();
  return (await current.getAttribute('href')).replace(/^#/, '');
}
