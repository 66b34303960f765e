// The event page's entries tab against `varnel --serve`: thirty fencers added through the form,
// checked in one by one and all at once, one changed, one removed.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { bridge, en, mainOf, snapshot, startBrowser, submit, text } from './competitions_support.mjs';

// Thirty distinct fencers, a few with an accent or no club; every third ranked.
const families = [
  'Abadie', 'Bérard', 'Carver', 'Dumont', 'Eriksen', 'Faure', 'Garnier', 'Holt', 'Ibáñez', 'Jansen',
  'Keller', 'Laurent', 'Moreau', 'Novak', 'Olsen', 'Petit', 'Quinn', 'Roux', 'Sauvage', 'Thibault',
  'Ueda', 'Vidal', 'Weber', 'Xu', 'Young', 'Zimmer', 'Adler', 'Brandt', 'Colin', 'Dorsey',
];
const fencers = families.map((family, index) => ({
  family,
  given: `Given${index + 1}`,
  club: index % 7 === 0 ? '' : `Club ${index % 4}`,
  rank: index % 3 === 0 ? String(index + 1) : '',
}));
const displayName = (fencer) => `${fencer.given} ${fencer.family.toLocaleUpperCase()}`;

let browser;
let page;
let main;
let competition;
let event;

before(async () => {
  browser = await startBrowser();
  page = await browser.open('competitions');
  const made = await submit(page, '/competitions', { name: 'Entries Open', venue: 'Hall', country: 'GBR', starts: '2099-06-05', days: '1' });
  assert.ok(made.ok, JSON.stringify(made.answer));
  competition = made.answer.id;
  const added = await submit(page, `/competitions/${competition}`, { action: 'add', weapon: 'foil', gender: 'women', category: 'Senior' });
  assert.ok(added.ok, JSON.stringify(added.answer));
  const described = await bridge(page, 'service_read', { path: `/competitions/${competition}` });
  event = described.events[0].id;
  await page.goto(new URL(`/competitions/${competition}/events/${event}#entries`, page.url()).href);
  main = mainOf(page);
});

after(async () => {
  await browser?.close();
});

const field = (key) => main.getByLabel(en[key], { exact: true });
const heading = (here, entered) => main.getByText(text('value1_here_of_915109', { value1: here, value2: entered }), { exact: true });
const hereBox = (fencer) => main.getByRole('checkbox', { name: text('value1_is_here_5c4f35', { value1: displayName(fencer) }) });
const changeButton = (fencer, within = main) =>
  within.getByRole('button', { name: text('change_value1_a6091e', { value1: displayName(fencer) }) });
const rowOf = (fencer) => main.locator('table.entries tbody tr').filter({ has: changeButton(fencer, page) });

describe('entries and check-in', () => {
  test('thirty fencers added through the form; the find box comes with the tenth', async () => {
    await main.getByText(en.no_fencers_yet_311cc2).waitFor();
    const family = field('ffe_family');
    await family.waitFor();
    await main.locator('#entry-family:enabled').waitFor();
    for (const [index, fencer] of fencers.entries()) {
      await family.fill(fencer.family);
      await field('ffe_given').fill(fencer.given);
      await field('club_72e81f').fill(fencer.club);
      await field('ranking_2ef9d5').fill(fencer.rank);
      await field('ranking_2ef9d5').press('Enter');
      await heading(0, index + 1).waitFor();
      // The form starts again, ready for the next fencer.
      await page.waitForFunction(() => document.activeElement?.id === 'entry-family');
      assert.equal(await family.inputValue(), '');
      const findBoxes = await field('find_822b2a').count();
      assert.equal(findBoxes, index + 1 >= 10 ? 1 : 0, `find box with ${index + 1} fencers`);
    }
    assert.equal(await main.locator('table.entries tbody tr').count(), 30);
    assert.equal(await rowOf(fencers[3]).locator('td').last().innerText(), '4');
    await snapshot(page, 'event-entries-thirty');
  });

  test('the find box narrows the list by name, club or licence', async () => {
    await field('find_822b2a').fill('bérard');
    await main.locator('table.entries tbody tr').nth(1).waitFor({ state: 'detached' });
    assert.deepEqual(await main.locator('table.entries tbody tr .family').allInnerTexts(), ['BÉRARD']);
    await field('find_822b2a').fill('');
    await main.locator('table.entries tbody tr').nth(29).waitFor();
  });

  test('checked in one by one, then everyone at once; nobody again', async () => {
    for (const [index, fencer] of fencers.slice(0, 5).entries()) {
      await hereBox(fencer).check();
      await heading(index + 1, 30).waitFor();
    }
    assert.match(await rowOf(fencers[0]).getAttribute('class'), /\bhere\b/);
    await main.getByRole('button', { name: en.everyone_is_here_d33f87 }).click();
    await heading(30, 30).waitFor();
    assert.equal(await main.getByRole('button', { name: en.everyone_is_here_d33f87 }).count(), 0);
    await hereBox(fencers[29]).uncheck();
    await heading(29, 30).waitFor();
    await main.getByRole('button', { name: en.nobody_is_here_f34c5a }).click();
    await heading(0, 30).waitFor();
    await main.getByRole('button', { name: en.everyone_is_here_d33f87 }).click();
    await heading(30, 30).waitFor();
    // Names are kept off published pages only by someone signed in, who publishes.
    assert.equal(await main.getByRole('button', { name: en.names_hide_all }).count(), 0);
  });

  test('a fencer changed: the form starts from them, and a rank typed "3a" is stored as none', async () => {
    const fencer = fencers[0];
    await changeButton(fencer).click();
    await main.getByRole('heading', { name: displayName(fencer) }).waitFor();
    await page.waitForFunction(() => document.activeElement?.id === 'entry-family');
    assert.equal(await field('ffe_family').inputValue(), fencer.family);
    assert.equal(await field('ranking_2ef9d5').inputValue(), fencer.rank);
    // No search from the records while changing someone.
    assert.equal(await main.getByRole('group', { name: en.add_from_country }).count(), 0);
    await field('club_72e81f').fill('Salle Neuve');
    await field('ranking_2ef9d5').fill('3a');
    await main.getByRole('button', { name: en.save_the_change_d4566a }).click();
    await main.getByRole('heading', { name: en.import_add_one }).waitFor();
    const row = rowOf(fencer);
    await row.getByText('Salle Neuve').waitFor();
    assert.equal(await row.locator('td').last().innerText(), '—');
    await heading(30, 30).waitFor();
  });

  test('a fencer removed: gone from the list and from the count', async () => {
    const fencer = fencers[1];
    await changeButton(fencer).click();
    await main.getByRole('button', { name: text('remove_value1_0ab4d0', { value1: displayName(fencer) }) }).click();
    await heading(29, 29).waitFor();
    assert.equal(await changeButton(fencer).count(), 0);
    await main.getByRole('heading', { name: en.import_add_one }).waitFor();
    await snapshot(page, 'event-entries-changed');
  });

  test('a change to a fencer removed meanwhile reads as the event refusing it, not a failed save; what was typed stays to add again', async () => {
    const fencer = fencers[2];
    await changeButton(fencer).click();
    await main.getByRole('heading', { name: displayName(fencer) }).waitFor();
    await field('club_72e81f').fill('Salle Ailleurs');
    // Another window of this laptop removes them before the change is saved.
    const { handle } = await bridge(page, 'store_open', { competition });
    const listed = await bridge(page, 'event_view', { handle, event });
    const id = listed.parts.fencers.value.fencers.find((entered) => entered.family === fencer.family).id;
    await bridge(page, 'event_act', { handle, event, act: { act: 'fencer_remove', fencer: id } });
    await bridge(page, 'store_close', { handle });

    await main.getByRole('button', { name: en.save_the_change_d4566a }).click();
    await main.getByRole('alert').getByText(en.refused_no_such_fencer, { exact: true }).waitFor();
    assert.equal(await main.getByText(en.this_laptop_couldnt_3f25c8).count(), 0);
    await main.getByRole('heading', { name: en.import_add_one }).waitFor();
    assert.equal(await field('club_72e81f').inputValue(), 'Salle Ailleurs');
    assert.equal(await field('ffe_family').inputValue(), fencer.family);
    await snapshot(page, 'event-entries-refused');
  });
});
