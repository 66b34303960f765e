// The pages in a real browser against a running `varnel --serve`.
// VARNEL_URL: the address the program printed; VARNEL_SCREENSHOTS: where pictures of the pages go.
import assert from 'node:assert/strict';
import dgram from 'node:dgram';
import { mkdirSync, readFileSync } from 'node:fs';
import http from 'node:http';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';

const base = process.env.VARNEL_URL;
const screenshots = process.env.VARNEL_SCREENSHOTS;
const cyranoPort = Number(process.env.VARNEL_CYRANO_PORT ?? 50100);
const competition = '0f8fad5b-d9cb-469f-a165-70867728950e';

assert.ok(base, 'VARNEL_URL must name the running program, for example http://127.0.0.1:8080/');
if (screenshots) mkdirSync(screenshots, { recursive: true });

let browser;
let context;

before(async () => {
  browser = await launchBrowser();
  context = await browser.newContext({ locale: 'en-GB', viewport: { width: 1280, height: 800 } });
});

after(async () => {
  await browser?.close();
});

async function snapshot(page, name) {
  if (screenshots) await page.screenshot({ path: join(screenshots, `${name}.png`), fullPage: true });
}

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

// A bridge request made from inside the served page, so it is same-origin as the pages' own.
function bridgeRequest(page, command, { secret = 'page', body = '{}' } = {}) {
  return page.evaluate(
    async ({ command, secret, body }) => {
      const pageSecret = document.querySelector('meta[name="varnel-secret"]')?.content ?? '';
      const headers = { 'content-type': 'application/json' };
      if (secret === 'page') headers['x-varnel-secret'] = pageSecret;
      else if (secret !== 'none') headers['x-varnel-secret'] = secret;
      const response = await fetch(`/bridge/${command}`, { method: 'POST', headers, body });
      return { status: response.status, type: response.headers.get('content-type'), text: await response.text() };
    },
    { command, secret, body },
  );
}

async function openMachinesPage(path = `competitions/${competition}/machines`) {
  const page = await context.newPage();
  await page.goto(new URL(path, base).href);
  await page.getByRole('heading', { level: 1, name: 'Scoring machines' }).waitFor();
  await page.getByRole('heading', { name: 'Setting up the machines' }).waitFor();
  return page;
}

describe('Machines page', () => {
  test('shows the listener status the host reports', async () => {
    const page = await openMachinesPage();
    const answer = await bridgeRequest(page, 'cyrano_status');
    assert.equal(answer.status, 200);
    const status = JSON.parse(answer.text);
    assert.equal(status.port, 50100);

    const setup = page.getByRole('region', { name: 'Setting up the machines' });
    const alert = setup.getByRole('alert').filter({ hasText: 'can’t hear the machines' });
    if (status.listening) {
      assert.equal(await alert.count(), 0);
    } else {
      await alert.waitFor();
      assert.match(await alert.innerText(), /port 50100/);
      if (status.problem) assert.ok((await alert.innerText()).includes(`(${status.problem})`));
    }
    const steps = await setup.innerText();
    if (status.addresses.length === 0) assert.match(steps, /isn’t on a network yet/);
    if (status.addresses.length === 1) assert.ok(steps.includes(`address to ${status.addresses[0].ip}, port 50100.`));
    for (const address of status.addresses) {
      assert.ok(steps.includes(address.ip), `${address.ip} is shown`);
      if (status.addresses.length > 1) assert.ok(steps.includes(`, ${address.network}`), `${address.network} is shown`);
    }
    assert.equal(await page.title(), 'Scoring machines · Varnel');
    await snapshot(page, 'machines');
    await page.close();
  });

  test('lists each datagram heard, newest first', async () => {
    const page = await openMachinesPage();
    const status = JSON.parse((await bridgeRequest(page, 'cyrano_status')).text);
    assert.ok(status.listening, `the host must hear port 50100 for this test: ${status.problem}`);
    const heard = page.getByRole('list', { name: 'Last heard' });

    await sendDatagram('|EFP1|INFO|3|');
    await heard.getByRole('listitem').filter({ hasText: 'Piste 3' }).waitFor();
    await sendDatagram('|EFP1.1|HELLO|Rouge é|');
    await heard.getByRole('listitem').filter({ hasText: 'Piste Rouge é' }).waitFor();

    const items = await heard.getByRole('listitem').allInnerTexts();
    assert.equal(items.length, 2);
    assert.match(items[0], /Piste Rouge é\s+\|EFP1\.1\|HELLO\|Rouge é\|/);
    assert.match(items[1], /Piste 3\s+\|EFP1\|INFO\|3\|/);
    await snapshot(page, 'machines-heard');
    await page.close();
  });

  test('lists each machine that reported, with what it shows', async () => {
    const page = await openMachinesPage();
    const status = JSON.parse((await bridgeRequest(page, 'cyrano_status')).text);
    assert.ok(status.listening, `the host must hear port 50100 for this test: ${status.problem}`);
    const head = ['EFP1', 'INFO', '10', '', '', '', '', '', '', '1:23', '', '', '', 'H', '', '', ''];
    await sendDatagram(`|${head.join('|')}|%|1|E. DURAND|FRA|4|%|2|A. PEREZ|ESP|2|%|`);
    await sendDatagram('|EFP1|INFO|2|');

    const table = page.getByRole('table');
    await table.getByRole('rowheader', { name: '10' }).waitFor();
    await table.getByRole('rowheader', { name: '2' }).waitFor();
    const rows = await table.getByRole('row').allInnerTexts();
    assert.deepEqual(
      rows.map((row) => row.split('\t')[0].trim()),
      ['Piste', '2', '10'],
    );
    assert.match(rows[2], /Halt\s+E\. DURAND 4\s+A\. PEREZ 2\s+1:23\s+(now|\d+ seconds? ago)/);
    await snapshot(page, 'machines-table');
    await page.close();
  });
});

describe('Bridge over HTTP', () => {
  test('refuses a command the main window may not use', async () => {
    const page = await openMachinesPage();
    const answer = await bridgeRequest(page, 'updater_install');
    assert.equal(answer.status, 422);
    assert.equal(answer.text, 'Command not allowed: updater_install');
    assert.match(answer.type ?? '', /^text\/plain/);
    await page.close();
  });

  test('forbids requests without the page secret', async () => {
    const page = await openMachinesPage();
    for (const secret of ['none', 'not-the-secret', '']) {
      const answer = await bridgeRequest(page, 'cyrano_status', { secret });
      assert.equal(answer.status, 403, `secret "${secret}"`);
    }
    await page.close();
  });

  test('forbids a request naming another host', async () => {
    const address = new URL(base);
    const page = await openMachinesPage();
    const secret = await page.evaluate(() => document.querySelector('meta[name="varnel-secret"]')?.content ?? '');
    await page.close();
    const status = await new Promise((resolve, reject) => {
      const request = http.request(
        {
          host: address.hostname,
          port: address.port,
          path: '/bridge/cyrano_status',
          method: 'POST',
          headers: { host: `evil.example:${address.port}`, 'x-varnel-secret': secret, 'content-type': 'application/json' },
        },
        (response) => {
          response.resume();
          resolve(response.statusCode);
        },
      );
      request.on('error', reject);
      request.end('{}');
    });
    assert.equal(status, 403);
  });
});

describe('Languages', () => {
  // The expected texts come from the catalogues, so the test follows any rewording there.
  const catalogues = join(dirname(fileURLToPath(import.meta.url)), '../../../i18n');
  const catalogue = (language) => JSON.parse(readFileSync(join(catalogues, `${language}.json`), 'utf8'));

  for (const [locale, language] of [
    ['fr-FR', 'fr'],
    ['ru-RU', 'ru'],
  ]) {
    test(`shows the Machines page in the browser's language (${locale})`, async () => {
      const texts = catalogue(language);
      const localised = await browser.newContext({ locale, viewport: { width: 1280, height: 800 } });
      const page = await localised.newPage();
      await page.goto(new URL(`competitions/${competition}/machines`, base).href);
      await page.getByRole('heading', { level: 1, name: texts.scoring_machines }).waitFor();
      await page.getByRole('heading', { name: texts.machines_setup_title }).waitFor();
      assert.notEqual(texts.machines_setup_title, catalogue('en').machines_setup_title);
      await snapshot(page, `machines-${language}`);
      await localised.close();
    });
  }
});

describe('Splash page', () => {
  test('shows the brand, a sliding bar, then the download progress', async () => {
    const splash = await browser.newContext({ locale: 'en-GB', viewport: { width: 320, height: 180 } });
    const page = await splash.newPage();
    await page.goto(new URL('splash.html', base).href);
    assert.equal(await page.title(), 'Varnel');
    await page.evaluate(() => document.fonts.ready);
    assert.ok(await page.evaluate(() => document.fonts.check('700 28px "Atkinson Hyperlegible Next Variable"')));
    assert.equal(await page.locator('.brand').innerText(), 'Varnelevents');

    const bar = page.getByRole('progressbar', { name: 'Varnel' });
    const block = page.locator('[data-splash-block]');
    assert.match(await block.evaluate((element) => getComputedStyle(element).animationName), /slide/);
    const dragRegion = await page.locator('[data-drag-region]').boundingBox();
    assert.deepEqual(dragRegion, { x: 0, y: 0, width: 320, height: 180 });
    await snapshot(page, 'splash');

    const sendProgress = (payload) =>
      page.evaluate((payload) => {
        window.dispatchEvent(new CustomEvent('varnel-host-event', { detail: { event: 'updating', payload } }));
      }, payload);
    const shownPercent = () =>
      page.evaluate(() => {
        const track = document.querySelector('[data-splash-bar]').getBoundingClientRect().width;
        return Math.round((document.querySelector('[data-splash-block]').getBoundingClientRect().width / track) * 100);
      });

    for (const [payload, percent] of [
      [0.25, 25],
      [0.754, 75],
      [1, 100],
      [1.2, 100],
    ]) {
      await sendProgress(payload);
      assert.equal(await bar.getAttribute('aria-valuenow'), String(percent));
      await page.waitForFunction((percent) => {
        const track = document.querySelector('[data-splash-bar]').getBoundingClientRect().width;
        const shown = document.querySelector('[data-splash-block]').getBoundingClientRect().width / track;
        return Math.round(shown * 100) === percent;
      }, percent);
    }
    assert.equal(await block.evaluate((element) => getComputedStyle(element).animationName), 'none');
    // Other events and unreadable payloads leave the bar as it is.
    await page.evaluate(() => {
      window.dispatchEvent(new CustomEvent('varnel-host-event', { detail: { event: 'cyrano', payload: 0.1 } }));
      window.dispatchEvent(new CustomEvent('varnel-host-event', { detail: { event: 'updating', payload: 'half' } }));
    });
    assert.equal(await shownPercent(), 100);
    await snapshot(page, 'splash-progress');
    await splash.close();
  });

  test('keeps the block still when reduced motion is preferred', async () => {
    const still = await browser.newContext({ reducedMotion: 'reduce', viewport: { width: 320, height: 180 } });
    const page = await still.newPage();
    await page.goto(new URL('splash.html', base).href);
    const animation = await page.locator('[data-splash-block]').evaluate((element) => getComputedStyle(element).animationName);
    assert.equal(animation, 'none');
    await still.close();
  });
});
