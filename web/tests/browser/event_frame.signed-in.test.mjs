// Two organisers, each on a laptop of their own, signed in to one competition against the suite's
// `varnel-service`: both tick the same fencer while neither has the other's tick yet, both pages
// ask which is right (Bob's page in French, every word of the question in it), one answers, and
// the question is gone on both.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { bridge, signInThroughBridge } from './bridge_support.mjs';
import { act, addFencers, en, eventPath, newEvent, openStore, partsOf, statusLine, text } from './event_frame_support.mjs';
import { catalogue, snapshot, submit } from './shell_support.mjs';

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

const fr = catalogue('fr');
const mainOf = (page) => page.getByRole('main');
const question = (page, texts = en) =>
  mainOf(page).getByRole('alert').filter({ hasText: texts.two_devices_disagree_edb03f.split('{value1}')[0] });
const settleLink = (page, count, texts = en) =>
  mainOf(page).getByRole('link', { name: text('value1_to_settle_99b84c', { value1: count }, texts) });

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
    const open = async (base, locale) => {
      const context = await browser.newContext({ locale, viewport: { width: 1280, height: 900 } });
      const page = await context.newPage();
      await page.goto(new URL('competitions', base).href);
      return page;
    };
    ada = await open(process.env.VARNEL_URL, 'en-GB');
    bob = await open(laptop.url, 'fr-FR');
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
    for (const [page, texts] of [[ada, en], [bob, fr]]) {
      await statusLine(page).getByText(texts.saved_on_this_441d9b).waitFor({ timeout: 15_000 });
      await mainOf(page).getByRole('checkbox', { name: text('value1_is_here_5c4f35', { value1: 'Alex FENCER 004' }, texts) }).waitFor({ timeout: 15_000 });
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

    await question(bob, fr).first().waitFor({ timeout: 12_000 });
    for (const [page, texts] of [[ada, en], [bob, fr]]) {
      await settleLink(page, 1, texts).waitFor();
      assert.equal(await question(page, texts).count(), 1);
      assert.equal(await question(page, texts).getAttribute('id'), 'settle');
      assert.equal(await question(page, texts).getByRole('button').count(), 2);
      // What it is about and each version, in the page's language.
      const fencer = (await question(page, texts).locator('p').innerText()).match(/Alex FENCER \d{3}/)?.[0];
      assert.ok(fencer, 'the question names the fencer');
      await question(page, texts).getByText(text('two_devices_disagree_edb03f', { value1: text('clash_fencer_here', { fencer }, texts) }, texts)).waitFor();
      const says = await question(page, texts).getByRole('button').locator('span').allInnerTexts();
      assert.deepEqual(says.sort(), [texts.clash_here, texts.clash_not_here].sort());
    }
    const origins = async (page, texts = en) =>
      (await question(page, texts).getByRole('button').locator('small').allInnerTexts()).map((line) => line.replace(/^\d\d:\d\d, /, ''));
    assert.deepEqual((await origins(ada)).sort(), [en.typed_on_this_170baf, text('from_another_device_2e070a', { value1: bobDevice.split('.').at(-1).slice(0, 4) })].sort());
    assert.ok((await origins(bob, fr)).includes(fr.typed_on_this_170baf));
    await snapshot(ada, 'event-frame-clash');

    // Ada says the fencer is here: her page drops the question at once, Bob's with its next exchange.
    const choice = question(ada).getByRole('button').filter({ has: ada.locator('small', { hasText: en.typed_on_this_170baf }) });
    await choice.click();
    await question(ada).waitFor({ state: 'detached' });
    assert.equal(await settleLink(ada, 1).count(), 0);
    await question(bob, fr).waitFor({ state: 'detached', timeout: 15_000 });
    assert.equal(await settleLink(bob, 1, fr).count(), 0);
    const settled = (await partsOf(bob, bobStore, ids.event)).fencers.fencers.filter((fencer) => fencer.present);
    assert.equal(settled.length, 1);
  });
});
