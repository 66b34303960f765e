// The tableau of a direct elimination on the event page, against the host: made after the pools
// with its bye sentence, bouts typed with the keyboard, a level bout won on priority, a withdrawal
// through "No bout", thrown away and brought back; and a bracket of 32 at 1280×800.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { bridge } from './bridge_support.mjs';
import { snapshot } from './competitions_support.mjs';
import { act, addEvent, addFencers, en, eventPath, newEvent, openStore, partsOf, plural, statusLine, text } from './event_frame_support.mjs';
import { startBrowser } from './shell_support.mjs';

let browser;
let setup;
let handle;
let ids;
let page;

// Every pool bout scored 5 to 3 for the fencer on the right, so the ranking has no level places.
async function scorePools() {
  const pools = (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools;
  for (const bout of pools.flatMap((pool) => pool.bouts)) {
    const answer = await act(setup, handle, ids.event, { act: 'bout_hits', bout: bout.key, right: '5', left: '3' });
    assert.equal(answer.refused, undefined, answer.refused);
  }
}

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  ids = await newEvent(setup, { name: 'Tableau Open' });
  handle = await openStore(setup, ids.competition);
  await addFencers(setup, handle, ids.event, 20);
  await act(setup, handle, ids.event, { act: 'everyone_here' });
  await act(setup, handle, ids.event, { act: 'rounds_preset', preset: 'standard' });
  const drawn = await act(setup, handle, ids.event, { act: 'pools_draw', stage: 'pools', sizes: [5, 5, 5, 5] });
  assert.equal(drawn.refused, undefined, drawn.refused);
  await scorePools();
  page = await browser.open(`${eventPath(ids)}#elimination`);
  await storeOpen(page);
});

after(async () => {
  await browser?.close();
});

async function storeOpen(shown) {
  await statusLine(shown).waitFor({ state: 'attached' });
  await shown.waitForFunction(() => !document.querySelector('main p.status')?.textContent.includes('…'));
}

const section = (shown = page) => shown.locator('main section[aria-labelledby="elimination"]');
const makeButton = () => section().getByRole('button', { name: en.make_the_tableau_2fea26 });
const round = (id) => section().locator(`.round#de-${id}`);
const bracketBout = (place) => section().locator(`li.bout[data-place="${place}"]`);
const fields = (place) => bracketBout(place).getByRole('spinbutton');

async function tableauPart() {
  return (await partsOf(setup, handle, ids.event))['stage/elimination'];
}

// The bouts of a round as the host says them, in fencing order.
async function boutsOf(roundId) {
  const screen = (await tableauPart()).screen;
  return screen.groups.flatMap((group) => group.rounds).find((each) => each.id === roundId).bouts;
}

async function storedTableau() {
  const facts = await bridge(setup, 'store_facts', { handle, prefix: `event/${ids.event}/tableau` });
  return facts[`event/${ids.event}/tableau`] ?? null;
}

describe('twenty fencers through the pools', () => {
  test('the form tells who goes in and the byes, and the button makes a table of 32', async () => {
    const form = section().locator('form.make-form');
    await form.waitFor();
    assert.equal(
      await form.locator('p').first().innerText(),
      text('value1_fencers_go_a76e5b', { value1: text('all_value1_5b827d', { value1: 20 }), value2: '' }),
    );
    const byes = plural('that_makes_a_7ad14d_plural', 12, { value1: 32, value2: 12, value4: 4, value5: en.bouts_0ec172, value6: 16 });
    assert.equal(await form.locator('p.byes').innerText(), byes);
    await snapshot(page, 'tableau-make-form', section());

    await makeButton().click();
    await round('main-32').waitFor();
    assert.equal((await storedTableau()).seeds.length, 20);
    assert.equal(new URL(page.url()).hash, '#elimination');
    // Four bouts to fence in the table of 32, the other twelve are byes.
    assert.equal(await round('main-32').locator('li.bout.ready').count(), 4);
    assert.equal(await round('main-32').locator('li.bout.bye').count(), 12);
    const nav = section().getByRole('navigation', { name: en.direct_elimination_0df0c0 });
    const link = nav.locator('a[href="#de-main-32"]');
    assert.equal(await link.locator('.waiting').innerText(), '4');
    assert.match(await link.getAttribute('aria-label'), /: 4 ready to fence$/);
  });

  test('bouts typed with the keyboard alone, Enter taking the next field in fencing order', async () => {
    const ready = (await boutsOf('main-32')).filter((bout) => bout.ready);
    await fields(ready[0].place).first().focus();
    const typed = [
      ['15', '9'],
      ['7', '15'],
    ];
    for (const [top, bottom] of typed) {
      await page.keyboard.type(top);
      await page.keyboard.press('Enter');
      await page.keyboard.type(bottom);
      await page.keyboard.press('Enter');
    }
    await bracketBout(ready[1].place).locator('.row.bottom.won').waitFor();
    // The answer redrew the bracket; the focus stayed where the keyboard took it.
    const focused = await page.evaluate(() => document.activeElement?.closest('li.bout')?.dataset.place);
    assert.equal(focused, ready[2].place);
    const stored = await boutsOf('main-32');
    assert.deepEqual(
      stored.filter((bout) => bout.ready === false && !bout.bye).map((bout) => [bout.hits, bout.winner]),
      [
        [[15, 9], 'top'],
        [[7, 15], 'bottom'],
      ],
    );
    assert.equal(await bracketBout(ready[0].place).locator('.row.top').getAttribute('class').then((classes) => classes.includes('won')), true);
    // Escape puts a field back as the bout stands.
    await fields(ready[0].place).first().focus();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('3');
    await page.keyboard.press('Escape');
    assert.equal(await fields(ready[0].place).first().inputValue(), '15');
    // Tab walks the same order through each bout's own controls: its cards, then where it is fenced.
    await fields(ready[0].place).nth(1).focus();
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), en.card_add);
  });

  test('level at the target is refused under the bout; level below it asks who won on priority', async () => {
    const [atTarget, below] = (await boutsOf('main-32')).filter((each) => each.ready);
    await fields(atTarget.place).nth(0).fill('15');
    await fields(atTarget.place).nth(1).fill('15');
    await fields(atTarget.place).nth(1).press('Tab');
    const problem = bracketBout(atTarget.place).getByRole('alert');
    await problem.waitFor();
    assert.match(await problem.innerText(), /15/);
    assert.equal((await boutsOf('main-32')).find((each) => each.key === atTarget.key).winner, null);
    // What was typed stays in the fields to be put right.
    assert.equal(await fields(atTarget.place).nth(1).inputValue(), '15');

    await fields(below.place).nth(0).fill('14');
    await fields(below.place).nth(1).fill('14');
    await fields(below.place).nth(1).press('Tab');
    const question = bracketBout(below.place).getByText(text('level_at_value1_c77a29', { value1: 14 }));
    await question.waitFor();
    const buttons = bracketBout(below.place).locator('.priority').getByRole('button');
    assert.deepEqual(await buttons.allInnerTexts(), [below.top.name, below.bottom.name]);
    await buttons.nth(1).click();
    await bracketBout(below.place).getByText(text('value1_won_on_02b8be', { value1: below.bottom.name })).waitFor();
    assert.equal(await question.count(), 0);
    const stored = (await boutsOf('main-32')).find((each) => each.key === below.key);
    assert.deepEqual([stored.hits, stored.winner], [[14, 14], 'bottom']);
  });

  test('"No bout": the top fencer withdrew, so the bottom one goes through without hits', async () => {
    const bout = (await boutsOf('main-32')).filter((each) => each.ready)[0];
    const box = bracketBout(bout.place);
    await box.locator('details.bout-place summary').click();
    await box.getByLabel(en.no_bout_a79777).selectOption(`top withdrew`);
    await box.getByText(`${bout.top.name} ${en.withdrew_58eb34}.`).waitFor();
    const stored = (await boutsOf('main-32')).find((each) => each.key === bout.key);
    assert.deepEqual([stored.hits, stored.winner, stored.out], [null, 'bottom', 'withdrew']);
    assert.equal(await box.getByLabel(en.no_bout_a79777).inputValue(), 'top withdrew');
    assert.match(await box.locator('.row.bottom').getAttribute('class'), /\bwon\b/);
    // The table of 16 now has its bouts to fence: the badge counts them.
    const waiting = section().locator('a[href="#de-main-16"] .waiting');
    await waiting.waitFor();
    await snapshot(page, 'tableau-after-pools', round('main-32'));
  });

  test('thrown away after the question, and brought back with its scores', async () => {
    const before = await storedTableau();
    await section().getByRole('button', { name: en.throw_this_tableau_e66e86 }).click();
    const question = section().getByRole('alert').filter({ hasText: en.this_removes_the_ac2e4e });
    await question.waitFor();
    assert.equal(await page.evaluate(() => document.activeElement?.textContent), en.keep_it_fdce5d);
    await question.getByRole('button', { name: en.yes_throw_the_129fb5 }).click();
    await makeButton().waitFor();
    assert.equal(await storedTableau(), null);

    await section().getByRole('button', { name: en.bring_back_the_5c0ee4 }).click();
    await round('main-32').waitFor();
    assert.deepEqual(await storedTableau(), before);
    assert.equal(await round('main-32').locator('li.bout .row.won').count(), 4);
    assert.equal(await section().getByRole('button', { name: en.bring_back_the_5c0ee4 }).count(), 0);
  });

  test('a P-red card noted under a bout is kept with that bout, and the part says its label', async () => {
    const bout = (await boutsOf('main-32')).filter((each) => !each.bye)[0];
    const box = bracketBout(bout.place);
    await box.getByRole('button', { name: en.card_add }).click();
    await box.getByLabel(en.fencer_464e1e, { exact: true }).selectOption(bout.bottom.id);
    await box.getByLabel(en.card_be3702, { exact: true }).selectOption('p-red');
    await box.getByRole('button', { name: en.note_this_card_06b121 }).click();
    await box.locator('.card-strip').getByText(bout.bottom.name).waitFor();
    const cards = (await partsOf(setup, handle, ids.event)).cards.cards;
    assert.deepEqual(
      cards.map((card) => [card.fencer, card.colour]),
      [[bout.bottom.id, 'p-red']],
    );
    assert.equal(cards[0].bout, bout.place);
    assert.deepEqual(cards[0].at, [{ label: 'Table of 32' }, { key: 'bout_value1_49b6c0', values: { value1: bout.number } }]);
  });
});

let second;

test('a bracket of 32 reads at 1280×800, scrolling sideways rather than shrinking names', async () => {
  const event = await addEvent(setup, ids.competition, { weapon: 'epee', gender: 'women' });
  second = event;
  await addFencers(setup, handle, event, 32, { from: 101 });
  await act(setup, handle, event, { act: 'everyone_here' });
  await act(setup, handle, event, { act: 'rounds_preset', preset: 'de_only' });
  const made = await act(setup, handle, event, { act: 'tableau_make', stage: 'elimination' });
  assert.equal(made.refused, undefined, made.refused);
  const shown = await browser.open(`${eventPath({ competition: ids.competition, event })}#elimination`);
  await storeOpen(shown);
  const first = section(shown).locator('.round#de-main-32');
  await first.waitFor();
  assert.equal(await first.locator('li.bout.ready').count(), 16);
  const name = first.locator('li.bout .name').first();
  // A name is shown whole, at the page's own size.
  assert.equal(await name.evaluate((element) => element.scrollWidth <= element.clientWidth), true);
  const rows = section(shown).locator('.rounds').first();
  assert.equal(await rows.evaluate((element) => element.scrollWidth > element.clientWidth), true);
  // The section from its heading: the tools, the round links and the first rounds.
  await section(shown).getByRole('heading', { level: 2 }).scrollIntoViewIfNeeded();
  await snapshot(shown, 'tableau-32');
});

test('a fencer ticked as here after the tableau is made, before any bout, goes in when it is made again', async () => {
  await addFencers(setup, handle, second, 1, { from: 200 });
  const late = (await partsOf(setup, handle, second)).fencers.fencers.find((fencer) => !fencer.present);
  await act(setup, handle, second, { act: 'here', fencer: late.id, here: true });
  const name = late.name;
  const shown = await browser.open(`${eventPath({ competition: ids.competition, event: second })}#elimination`);
  await storeOpen(shown);
  const alert = section(shown).locator('.late-arrivals');
  await alert.getByText(text('value1_is_here_3e142b', { value1: name })).waitFor();
  await alert.getByRole('button', { name: text('make_the_tableau_2588d5', { value1: name }) }).click();
  await section(shown).locator('.round#de-main-64').waitFor();
  assert.equal(await alert.count(), 0);
  const facts = await bridge(setup, 'store_facts', { handle, prefix: `event/${second}/tableau` });
  assert.equal(facts[`event/${second}/tableau`].seeds.length, 33);

  // The last bout ready to fence ends the section's fields: Enter there keeps the focus and still
  // sends what was typed.
  const last = section(shown).locator('li.bout.ready').last();
  const place = await last.getAttribute('data-place');
  await last.getByRole('spinbutton').first().focus();
  await shown.keyboard.type('15');
  await shown.keyboard.press('Enter');
  await shown.keyboard.type('3');
  await shown.keyboard.press('Enter');
  await section(shown).locator(`li.bout[data-place="${place}"] .row.top.won`).waitFor();
  const focused = await shown.evaluate(() => {
    const fields = [...document.querySelectorAll('section[aria-labelledby="elimination"] input[type="number"]:not(:disabled)')];
    return document.activeElement === fields.at(-1);
  });
  assert.equal(focused, true);
});
