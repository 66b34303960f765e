// Two organisers, each on a laptop of their own, signed in to one competition against the suite's
// `varnel-service`: both tick the same fencer while neither has the other's tick yet, both pages
// ask which is right, one answers, and the question is gone on both.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { bridge, signInThroughBridge } from './bridge_support.mjs';
import { act, addFencers, en, eventPath, newEvent, openStore, partsOf, statusLine, text } from './event_frame_support.mjs';
import { snapshot, submit } from './shell_support.mjs';

const service = process.env.VARNEL_SERVICE_URL;
assert.ok(service, 'VARNEL_SERVICE_URL must name the suite’s service (scripts/browser-suite.sh sets it)');

// The program serving this suite, found by its data folder beside the service's console, so a
// second laptop can be started from the same build.
function programPath() {
  const dataDir = join(dirname(process.env.VARNEL_SERVICE_LOG), 'data');
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let words;
    try {
      words = readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0');
    } catch {
      continue;
    }
    if (words.includes('--serve') && words.includes(dataDir)) return readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0')[0];
  }
  throw new Error(`no varnel --serve over ${dataDir}`);
}

// Another laptop: the same program over a data folder of its own, pointed at the same service.
async function secondLaptop() {
  const dataDir = join(dirname(process.env.VARNEL_SERVICE_LOG), 'second-laptop');
  const program = spawn(programPath(), ['--serve', '--port', '0', '--data-dir', dataDir, '--service', service], { stdio: ['ignore', 'pipe', 'pipe'] });
  let printed = '';
  program.stdout.on('data', (chunk) => (printed += chunk));
  for (let tries = 0; tries < 200; tries += 1) {
    const address = /http:\/\/127\.0\.0\.1:\d+/.exec(printed);
    if (address) return { program, url: `${address[0]}/` };
    if (program.exitCode !== null) throw new Error(`the second laptop ended: ${printed}`);
    await sleep(100);
  }
  program.kill();
  throw new Error('the second laptop printed no address');
}

const mainOf = (page) => page.getByRole('main');
const question = (page) => mainOf(page).getByRole('alert').filter({ hasText: en.two_devices_disagree_edb03f.split('{value1}')[0] });
const settleLink = (page, count) => mainOf(page).getByRole('link', { name: text('value1_to_settle_99b84c', { value1: count }) });

describe('two organisers disagree about one fencer', () => {
  let browser;
  let laptop;
  let ada;
  let bob;
  let ids;
  let fencers;

  before(async () => {
    browser = await launchBrowser();
    laptop = await secondLaptop();
    const open = async (base) => {
      const context = await browser.newContext({ locale: 'en-GB', viewport: { width: 1280, height: 900 } });
      const page = await context.newPage();
      await page.goto(new URL('competitions', base).href);
      return page;
    };
    ada = await open(process.env.VARNEL_URL);
    bob = await open(laptop.url);
    await signInThroughBridge(ada, 'ada@example.org', 'Ada Lovelace');
    await signInThroughBridge(bob, 'bob@example.org', 'Bob Marley');
    ids = await newEvent(ada, { name: 'Club Night' });
    const invited = await submit(ada, `/competitions/${ids.competition}`, { action: 'invite', email: 'bob@example.org' });
    assert.ok(invited.ok, JSON.stringify(invited.answer));
    fencers = await addFencers(ada, await openStore(ada, ids.competition), ids.event, 4);
  });
  after(async () => {
    await browser?.close();
    laptop?.program.kill();
  });

  test('both pages show the fencers and say their changes are online', async () => {
    await ada.goto(new URL(eventPath(ids), process.env.VARNEL_URL).href);
    await bob.goto(new URL(eventPath(ids), laptop.url).href);
    for (const page of [ada, bob]) {
      await statusLine(page).getByText(en.saved_on_this_441d9b).waitFor({ timeout: 15_000 });
      await mainOf(page).getByRole('checkbox', { name: text('value1_is_here_5c4f35', { value1: 'Alex FENCER 004' }) }).waitFor({ timeout: 15_000 });
    }
  });

  test('a tick made on both laptops at once is asked about on both, and settled on one it is gone on both', async () => {
    const adaStore = await openStore(ada, ids.competition);
    const { handle: bobStore, device: bobDevice } = await bridge(bob, 'store_open', { competition: ids.competition });
    // Both laptops write before either has fetched the other's version. Each write goes to the
    // service at once, so a laptop that had already fetched the other's would replace it instead:
    // then the next fencer is tried.
    let clashed = false;
    for (const fencer of fencers) {
      await Promise.all([
        act(ada, adaStore, ids.event, { act: 'here', fencer, here: true }),
        act(bob, bobStore, ids.event, { act: 'here', fencer, here: false }),
      ]);
      clashed = await question(ada)
        .first()
        .waitFor({ timeout: 12_000 })
        .then(() => true, () => false);
      if (clashed) break;
    }
    assert.ok(clashed, 'no clash came of four tries');

    await question(bob).first().waitFor({ timeout: 12_000 });
    for (const page of [ada, bob]) {
      await settleLink(page, 1).waitFor();
      assert.equal(await question(page).count(), 1);
      assert.equal(await question(page).getAttribute('id'), 'settle');
      assert.equal(await question(page).getByRole('button').count(), 2);
    }
    const origins = async (page) => (await question(page).getByRole('button').locator('small').allInnerTexts()).map((line) => line.replace(/^\d\d:\d\d, /, ''));
    assert.deepEqual((await origins(ada)).sort(), [en.typed_on_this_170baf, text('from_another_device_2e070a', { value1: bobDevice.split('.').at(-1).slice(0, 4) })].sort());
    assert.ok((await origins(bob)).includes(en.typed_on_this_170baf));
    await snapshot(ada, 'event-frame-clash');

    // Ada says the fencer is here: her page drops the question at once, Bob's with its next exchange.
    const choice = question(ada).getByRole('button').filter({ has: ada.locator('small', { hasText: en.typed_on_this_170baf }) });
    await choice.click();
    await question(ada).waitFor({ state: 'detached' });
    assert.equal(await settleLink(ada, 1).count(), 0);
    await question(bob).waitFor({ state: 'detached', timeout: 15_000 });
    assert.equal(await settleLink(bob, 1).count(), 0);
    const settled = (await partsOf(bob, bobStore, ids.event)).fencers.fencers.filter((fencer) => fencer.present);
    assert.equal(settled.length, 1);
  });
});
