// Typing pool scores on the event page: a whole pool on the sheet with the keyboard alone, scores
// and a level bout in the bout list, a withdrawal, a box the sheet cannot read; screenshots of the
// sheet and the bout list, and how long a typed score takes to show.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { act, addFencers, en, eventPath, newEvent, openStore, partsOf, text } from './event_frame_support.mjs';
import { snapshot, startBrowser } from './shell_support.mjs';

let browser;
let setup;
let handle;
let ids;
let page;

// Two pools of six drawn by the host's act: the draw form itself is the pools screen's to test.
before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  ids = await newEvent(setup);
  handle = await openStore(setup, ids.competition);
  await addFencers(setup, handle, ids.event, 12);
  await act(setup, handle, ids.event, { act: 'everyone_here' });
  await act(setup, handle, ids.event, { act: 'rounds_preset', preset: 'standard' });
  const drawn = await act(setup, handle, ids.event, { act: 'pools_draw', stage: 'pools', sizes: [6, 6] });
  assert.equal(drawn.refused, undefined, drawn.refused);
  page = await browser.open(`${eventPath(ids)}#pools`);
  await card(1).locator('table.sheet').waitFor();
});
after(async () => {
  await browser?.close();
});

const card = (number) => page.locator(`.pool-scores[data-pool="${number}"]`);
const box = (number, row, column) => card(number).getByRole('textbox', { name: text('pool_box_label', { value1: row, value2: column }), exact: true });

async function poolPart(number) {
  return (await partsOf(setup, handle, ids.event))['stage/pools'].pools.pools[number - 1];
}

// The bout list's entry of the bout of two fencers.
const boutItem = (number, bout) => card(number).locator(`li.bout[data-bout="${bout.key}"]`);

test('a whole pool typed on the sheet with the keyboard alone', async () => {
  const pool = await poolPart(1);
  const names = pool.fencers.map((fencer) => fencer.name);
  // The fencer higher on the sheet wins, 5 to one less than the loser's place on it counted from 0.
  const typed = (row, column) => (row < column ? (row % 2 ? 'v' : 'V5') : `d${row - 1}`);
  await box(1, names[0], names[1]).focus();
  let count = 0;
  for (let row = 0; row < 6; row += 1) {
    for (let column = 0; column < 6; column += 1) {
      if (row === column) continue;
      await page.keyboard.type(typed(row, column));
      // Enter and Tab both take the next box.
      await page.keyboard.press(count % 2 ? 'Tab' : 'Enter');
      count += 1;
    }
  }
  await page.waitForFunction(() => document.querySelectorAll('.pool-scores[data-pool="1"] li.bout.scored').length === 15);
  const stored = await poolPart(1);
  assert.ok(stored.bouts.every((bout) => bout.result !== null));
  const rows = await card(1).locator('table.sheet tbody tr').evaluateAll((trs) =>
    trs.map((tr) => [...tr.querySelectorAll('td')].slice(-5).map((td) => td.textContent.trim()).join(' ')),
  );
  assert.deepEqual(rows, ['5 25 10 +15 1', '4 20 15 +5 2', '3 17 19 -2 3', '2 16 22 -6 4', '1 17 24 -7 5', '0 20 25 -5 6']);
  assert.equal(await box(1, names[1], names[0]).inputValue(), 'D0');
  assert.equal(await box(1, names[0], names[1]).getAttribute('class').then((classes) => classes.includes('won')), true);
  await card(1).locator('table.sheet').scrollIntoViewIfNeeded();
  await snapshot(page, 'pool-sheet');
});

test('the focused box stays focused when the answer redraws the sheet, and Escape puts a box back', async () => {
  const names = (await poolPart(1)).fencers.map((fencer) => fencer.name);
  await box(1, names[2], names[3]).focus();
  await page.keyboard.press('Control+A');
  await page.keyboard.type('V4');
  await page.keyboard.press('Enter');
  // Against the other box's D2 from before: 4–2, which the sheet's hits-scored column shows.
  const scored = card(1).locator('table.sheet tbody tr').nth(2).locator('td').nth(-4);
  await page.waitForFunction((cell) => cell.textContent === '16', await scored.elementHandle());
  assert.equal(await page.evaluate(() => document.activeElement?.getAttribute('aria-label')), text('pool_box_label', { value1: names[2], value2: names[4] }));
  const stored = (await poolPart(1)).bouts.find((bout) => [bout.right.name, bout.left.name].sort().join() === [names[2], names[3]].sort().join());
  assert.deepEqual(stored.result.hits.toSorted(), [2, 4]);

  await page.keyboard.type('D1');
  await page.keyboard.press('Escape');
  assert.equal(await box(1, names[2], names[4]).inputValue(), 'V5');
  await page.keyboard.press('Tab');
  assert.equal(await box(1, names[2], names[4]).inputValue(), 'V5');
});

test('scores in the bout list, and a level bout won on priority', async () => {
  const pool = await poolPart(2);
  const [first, second, third] = pool.bouts;
  const fields = (bout) => boutItem(2, bout).getByRole('spinbutton');

  await fields(first).nth(0).fill('2');
  await fields(first).nth(0).press('Enter');
  await fields(first).nth(1).fill('5');
  await fields(first).nth(1).press('Enter');
  await boutItem(2, first).and(page.locator('.scored')).waitFor();
  assert.equal(await boutItem(2, first).locator('.fencer.winner').textContent(), first.left.name);

  await fields(second).nth(0).fill('4');
  await fields(second).nth(1).fill('4');
  await fields(second).nth(1).press('Enter');
  const question = boutItem(2, second).getByText(text('level_at_value1_c77a29', { value1: 4 }));
  await question.waitFor();
  await boutItem(2, second).getByRole('button', { name: second.left.name, exact: true }).click();
  await boutItem(2, second).getByText(text('value1_won_on_02b8be', { value1: second.left.name })).waitFor();
  assert.equal(await question.count(), 0);
  const stored = (await poolPart(2)).bouts[1].result;
  assert.deepEqual(stored, { hits: [4, 4], winner: 'left' });

  await fields(third).nth(0).fill('2.5');
  await fields(third).nth(1).fill('3');
  await fields(third).nth(1).press('Enter');
  await boutItem(2, third).getByRole('alert').filter({ hasText: en.score_whole_number }).waitFor();
  assert.equal((await poolPart(2)).bouts[2].result, null);
  await boutItem(2, first).scrollIntoViewIfNeeded();
  await snapshot(page, 'pool-bout-list');
});

test('a box the sheet cannot read is kept with its message, and nothing is written', async () => {
  const pool = await poolPart(2);
  const bout = pool.bouts[3];
  const target = box(2, bout.right.name, bout.left.name);
  await target.fill('X');
  await target.press('Enter');
  const message = card(2).locator('.sheet-message').getByRole('alert');
  await message.waitFor();
  assert.equal(await message.textContent(), text('pool_box_unread', { value1: 'X' }));
  assert.equal(await target.inputValue(), 'X');
  assert.equal((await poolPart(2)).bouts[3].result, null);
});

test('a withdrawal greys the fencer’s bouts and disables their boxes and fields', async () => {
  const pool = await poolPart(2);
  const fencer = pool.fencers[0];
  await card(2).locator('details.withdrawals summary').click();
  await card(2).locator('details.withdrawals').getByLabel(fencer.name, { exact: true }).selectOption('withdrew');
  const theirs = pool.bouts.filter((bout) => bout.right.id === fencer.id || bout.left.id === fencer.id);
  for (const bout of theirs) await boutItem(2, bout).and(page.locator('.annulled')).waitFor();
  assert.equal(await boutItem(2, theirs[0]).locator('input:disabled').count(), 2);
  const row = card(2).locator('table.sheet tbody tr').first();
  assert.match(await row.getAttribute('class'), /\bout\b/);
  assert.equal(await row.locator('input:disabled').count(), 5);
  assert.equal(await row.locator('small').textContent(), en.withdrew_df87b5);
});

test('act → rendered for a typed score (median printed, not asserted)', async () => {
  const pool = await poolPart(1);
  const bout = pool.bouts[0];
  const fields = await boutItem(1, bout).getByRole('spinbutton').elementHandles();
  const winnerRight = bout.result.winner === 'right';
  const times = [];
  for (let run = 0; run < 21; run += 1) {
    const loser = 1 + (run % 2);
    times.push(
      await page.evaluate(
        async ({ right, left, hits, label }) => {
          const started = performance.now();
          right.value = String(hits[0]);
          left.value = String(hits[1]);
          left.dispatchEvent(new Event('change', { bubbles: true }));
          // Rendered: the sheet's box of the bout shows the new score.
          await new Promise((resolve) => {
            const check = () => {
              const shown = document.querySelector(`input[aria-label="${label.name}"]`)?.value;
              if (shown === label.expected) resolve();
              else requestAnimationFrame(check);
            };
            check();
          });
          return performance.now() - started;
        },
        {
          right: fields[0],
          left: fields[1],
          hits: winnerRight ? [5, loser] : [loser, 5],
          label: {
            name: text('pool_box_label', { value1: winnerRight ? bout.left.name : bout.right.name, value2: winnerRight ? bout.right.name : bout.left.name }),
            expected: `D${loser}`,
          },
        },
      ),
    );
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`typed score → rendered: median ${median.toFixed(1)} ms over ${times.length} scores (fastest ${times[0].toFixed(1)}, slowest ${times.at(-1).toFixed(1)})`);
});
