// The strip board against `varnel --serve`: a competition with a pools round drawn on six pistes,
// its strips from the schedule, a machine (datagrams sent on loopback) making its piste live, the
// pistes chosen and the sides mirrored; and the venue page's machines following the competition
// chosen there.
import assert from 'node:assert/strict';
import dgram from 'node:dgram';
import { after, before, describe, test } from 'node:test';
import { act, addEvent, addFencers, en, openStore, partsOf, text } from './event_frame_support.mjs';
import { snapshot, startBrowser, submit } from './shell_support.mjs';

const cyranoPort = Number(process.env.VARNEL_CYRANO_PORT ?? 50100);

let browser;
let setup;
// The competition fenced on pistes 1 to 6, running today, and one on piste 7 later in the year.
const today = { competition: '', event: '', pools: [] };
const later = { competition: '', event: '', pools: [] };
let venue;

function sendDatagram(text) {
  return new Promise((resolve, reject) => {
    const socket = dgram.createSocket('udp4');
    socket.send(Buffer.from(text, 'latin1'), cyranoPort, '127.0.0.1', (failure) => {
      socket.close();
      if (failure) reject(failure);
      else resolve();
    });
  });
}

// A competition held at the venue with one event whose pools of `sizes` are drawn on `pistes`.
async function drawnCompetition(into, { name, starts, sizes, pistes }) {
  const made = await submit(setup, '/competitions', { name, venue: 'Salle des Pistes', country: 'FRA', starts, days: '1' });
  assert.ok(made.ok, JSON.stringify(made.answer));
  into.competition = made.answer.id;
  into.event = await addEvent(setup, into.competition);
  const handle = await openStore(setup, into.competition);
  await act(setup, handle, into.event, { act: 'rounds_preset', preset: 'standard' });
  await addFencers(setup, handle, into.event, sizes.reduce((sum, size) => sum + size, 0));
  await act(setup, handle, into.event, { act: 'everyone_here' });
  const drawn = await act(setup, handle, into.event, { act: 'pools_draw', stage: 'pools', sizes });
  assert.equal(drawn.refused, undefined, drawn.refused);
  const round = (await partsOf(setup, handle, into.event))['stage/pools'].pools;
  for (const [index, pool] of round.pools.entries()) {
    const placed = await act(setup, handle, into.event, { act: 'place_set', place: pool.place, field: 'piste', text: pistes[index], referees: [] });
    assert.equal(placed.refused, undefined, placed.refused);
  }
  into.pools = (await partsOf(setup, handle, into.event))['stage/pools'].pools.pools;
}

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  const made = await submit(setup, '/venues', { name: 'Salle des Pistes', country: '', pistes: '1-7' });
  assert.ok(made.ok, JSON.stringify(made.answer));
  venue = made.answer.id;
  await drawnCompetition(today, {
    name: 'Open des Pistes',
    starts: new Date().toISOString().slice(0, 10),
    sizes: [5, 5, 5, 5, 5, 5],
    pistes: ['1', '2', '3', '4', '5', '6'],
  });
  await drawnCompetition(later, { name: 'Coupe du Soir', starts: '2099-05-01', sizes: [3], pistes: ['7'] });
});

after(async () => {
  await browser?.close();
});

const board = (page) => page.locator('.strip-window');
const stripOf = (page, piste) => board(page).getByRole('article', { name: new RegExp(`^piste ${piste}$`, 'i') });
const chipOf = (page, name) => board(page).getByRole('group', { name: en.live_pistes_title }).getByRole('button', { name, exact: true });
const barButton = (page, name) => board(page).getByRole('button', { name, exact: true });
const pisteChip = (page, piste) => chipOf(page, text('piste_value1_53dc37', { value1: piste }));
const shownPistes = (page) => board(page).locator('article[data-piste]').evaluateAll((strips) => strips.map((strip) => strip.dataset.piste));
const layoutOf = (page) => board(page).locator('[data-layout]').getAttribute('data-layout');
const firstColumnName = (strip) => strip.locator('[data-colour="red"] .name').innerText();

// Waits for the strips shown to be these pistes, in this order.
async function waitForPistes(page, pistes) {
  await page.waitForFunction(
    (wanted) => JSON.stringify([...document.querySelectorAll('.strip-window article[data-piste]')].map((strip) => strip.dataset.piste)) === wanted,
    JSON.stringify(pistes),
  );
}

// A machine's report: the bout `match` of pool `pool` fenced on `piste`, right fencer leading.
function report({ piste, pool, match, right, left, state = 'F' }) {
  const head = ['EFP1', 'INFO', piste, today.event.slice(0, 8), '1', String(pool), String(match), '', '', '2:41', 'I', 'F', 'N', state, '', '', ''];
  const side = (fencer, score, flags) => [fencer.id.slice(0, 8), fencer.machineName, 'FRA', score, 'U', ...flags, '', '', ''];
  return `|${head.join('|')}|%|${side(right, '3', ['0', '0', '1', '0']).join('|')}|%|${side(left, '1', ['1', '0', '0', '0']).join('|')}|%|`;
}

describe('strip board of a competition', () => {
  test('shows the scheduled pistes, a machine making one live, chosen pistes and mirrored sides', async () => {
    const page = await browser.open(`competitions/${today.competition}/machines`);
    await page.getByRole('heading', { level: 1, name: en.scoring_machines }).waitFor();
    const open = page.getByRole('button', { name: en.strip_view_open });
    await open.click();

    // One strip per piste from the schedule: the first bout of each pool, waiting.
    await waitForPistes(page, ['1', '2', '3', '4', '5', '6']);
    await board(page).getByRole('heading', { name: 'Open des Pistes' }).waitFor();
    assert.equal(await layoutOf(page), '6');
    const third = stripOf(page, 3);
    assert.equal(await third.getAttribute('data-source'), 'log');
    assert.match(await third.locator('.context').innerText(), /Pool 3 · 1\/10$/);
    assert.match(await third.innerText(), new RegExp(en.machine_waiting));
    const bout = today.pools[2].bouts[0];
    assert.equal(await firstColumnName(third), bout.left.name);
    // Nothing chosen: "All pistes" is the pressed chip; the board has the keyboard.
    assert.equal(await chipOf(page, en.strip_view_all_pistes).getAttribute('aria-pressed'), 'true');
    assert.equal(await pisteChip(page, 3).getAttribute('aria-pressed'), 'false');
    assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim()), en.strip_view_back);

    // The machine of piste 3 reports the bout being fenced: its strip is the machine's.
    const right = { id: bout.right.id, machineName: 'DROITE A.' };
    const left = { id: bout.left.id, machineName: 'GAUCHE B.' };
    await sendDatagram(report({ piste: '3', pool: 3, match: 1, right, left }));
    await page.waitForFunction(() => document.querySelector('.strip-window article[data-piste="3"]')?.dataset.source === 'machine');
    assert.match(await third.locator('.state').innerText(), new RegExp(en.fencing_be3454));
    assert.equal(await third.locator('.state.live').count(), 1, 'fencing on a machine is shown live');
    assert.match(await third.locator('.context').innerText(), /Pool 3 · 1\/10$/, "the schedule's context stays");
    assert.equal(await third.locator('.clock').innerText(), '2:41');
    assert.equal(await firstColumnName(third), 'GAUCHE B.');
    assert.equal(await third.locator('[data-colour="green"] .score').innerText(), '3');
    assert.equal(await third.locator('[data-colour="red"] .score').innerText(), '1');
    assert.equal(await third.locator('[data-colour="green"].lit').count(), 1, "the right fencer's lamp");
    assert.equal(await third.getByRole('img', { name: en.card_colour_0 }).count(), 1, "the left fencer's yellow card");
    await snapshot(page, 'strip-board');

    // One piste chosen: drawn alone and large; a second: side by side.
    await pisteChip(page, 3).click();
    await waitForPistes(page, ['3']);
    assert.equal(await layoutOf(page), '1');
    assert.equal(await pisteChip(page, 3).getAttribute('aria-pressed'), 'true');
    assert.equal(await chipOf(page, en.strip_view_all_pistes).getAttribute('aria-pressed'), 'false');
    assert.ok(await third.evaluate((strip) => strip.classList.contains('fencing')), 'the border of a piste fencing');
    await snapshot(page, 'strip-board-single');
    await pisteChip(page, 5).click();
    await waitForPistes(page, ['3', '5']);
    assert.equal(await layoutOf(page), '2');

    // Mirrored, the machine's right fencer takes the first (red) column.
    const mirror = barButton(page, en.strip_view_mirror);
    await mirror.click();
    assert.equal(await mirror.getAttribute('aria-pressed'), 'true');
    assert.equal(await firstColumnName(third), 'DROITE A.');
    assert.equal(await third.locator('[data-colour="red"] .score').innerText(), '3');
    assert.equal(await firstColumnName(stripOf(page, 5)), today.pools[4].bouts[0].right.name);
    await mirror.click();
    assert.equal(await firstColumnName(third), 'GAUCHE B.');

    // Taking piste 3 out again leaves piste 5; "All pistes" brings back all six.
    await pisteChip(page, 3).click();
    await waitForPistes(page, ['5']);
    await chipOf(page, en.strip_view_all_pistes).click();
    await waitForPistes(page, ['1', '2', '3', '4', '5', '6']);

    // Six strips take three columns, two on a narrower screen, one on a phone.
    const columns = () => board(page).locator('[data-layout]').evaluate((grid) => getComputedStyle(grid).gridTemplateColumns.split(' ').length);
    for (const [width, count] of [
      [1280, 3],
      [900, 2],
      [390, 1],
    ]) {
      await page.setViewportSize({ width, height: 800 });
      assert.equal(await columns(), count, `${width} pixels wide`);
    }
    await page.setViewportSize({ width: 1280, height: 800 });

    // Full screen takes the board alone; its bar then stays out of sight until the pointer is over it.
    await barButton(page, en.strip_view_fullscreen).click();
    await barButton(page, en.strip_view_exit_fullscreen).waitFor();
    const barShown = (shown) => page.waitForFunction((opacity) => getComputedStyle(document.querySelector('.strip-window header')).opacity === opacity, shown ? '1' : '0');
    await page.mouse.move(640, 700);
    await barShown(false);
    // The keyboard brings it back.
    await page.keyboard.press('Shift+Tab');
    await barShown(true);
    await barButton(page, en.strip_view_exit_fullscreen).click();
    await barButton(page, en.strip_view_fullscreen).waitFor();
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);

    // Back to the panel, which listed the machine all along.
    await barButton(page, en.strip_view_back).click();
    await page.getByRole('table').getByRole('rowheader', { name: '3' }).waitFor();
    assert.equal(await board(page).count(), 0);
    assert.equal(await page.evaluate(() => document.activeElement?.textContent?.trim()), en.strip_view_open);
    await page.context().close();
  });
});

describe("the venue page's machines", () => {
  test('follow the competition chosen there, keeping the machines heard', async () => {
    const page = await browser.open(`venues/${venue}`);
    const choice = page.getByRole('combobox', { name: en.venue_active_competition });
    // The competition held here that runs today is the one chosen.
    await page.waitForFunction((wanted) => document.querySelector('#venue-active-competition')?.value === wanted, today.competition);
    const machines = page.locator('#cyrano');
    const open = machines.getByRole('button', { name: en.strip_view_open });
    await open.click();
    await waitForPistes(page, ['1', '2', '3', '4', '5', '6']);
    await board(page).getByRole('heading', { name: 'Open des Pistes' }).waitFor();

    // A machine heard on piste 2 while that competition is chosen.
    const bout = today.pools[1].bouts[0];
    await sendDatagram(report({ piste: '2', pool: 2, match: 1, right: { id: bout.right.id, machineName: 'DEUX D.' }, left: { id: bout.left.id, machineName: 'DEUX G.' } }));
    await page.waitForFunction(() => document.querySelector('.strip-window article[data-piste="2"]')?.dataset.source === 'machine');
    await barButton(page, en.strip_view_back).click();

    // The other competition chosen: its schedule's piste 7, and the machine of piste 2 still
    // heard, shown with what it reports itself.
    await choice.selectOption(later.competition);
    await machines.getByRole('table').getByRole('rowheader', { name: '2' }).waitFor();
    await open.click();
    await waitForPistes(page, ['2', '7']);
    await board(page).getByRole('heading', { name: 'Coupe du Soir' }).waitFor();
    const seventh = stripOf(page, 7);
    assert.equal(await seventh.getAttribute('data-source'), 'log');
    assert.match(await seventh.locator('.context').innerText(), /Pool 1 · 1\/3$/);
    assert.equal(await firstColumnName(seventh), later.pools[0].bouts[0].left.name);
    assert.equal(await stripOf(page, 2).getAttribute('data-source'), 'machine');
    assert.equal(await stripOf(page, 2).locator('.context').innerText(), 'Pool 2 · #1');
    await snapshot(page, 'strip-board-venue');

    // Listening only: no schedule, the machine alone.
    await barButton(page, en.strip_view_back).click();
    await choice.selectOption('');
    await open.click();
    await waitForPistes(page, ['2']);
    await page.context().close();
  });
});
