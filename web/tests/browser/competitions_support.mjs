// What the competitions suites share: a browser per suite, pages at 1280×800, screenshots, the
// English catalogue for expected texts, and bridge commands sent from inside the served page.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';
import { bridge, nextCode, printedCodes } from './bridge_support.mjs';

export const base = process.env.VARNEL_URL;
const screenshots = process.env.VARNEL_SCREENSHOTS;
assert.ok(base, 'VARNEL_URL must name the running program, for example http://127.0.0.1:8080/');
if (screenshots) mkdirSync(screenshots, { recursive: true });

const catalogues = join(dirname(fileURLToPath(import.meta.url)), '../../../i18n');
export const en = JSON.parse(readFileSync(join(catalogues, 'en.json'), 'utf8'));

// A message with its placeholders filled: `text('remove_value1_0ab4d0', {value1: 'X'})`.
export function text(key, params = {}) {
  return en[key].replace(/\{(\w+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));
}

export const uuidPattern = /^\/competitions\/([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})$/;

export async function startBrowser() {
  const browser = await launchBrowser();
  const context = await browser.newContext({ locale: 'en-GB', viewport: { width: 1280, height: 800 } });
  return {
    async open(path) {
      const page = await context.newPage();
      await page.goto(new URL(path, base).href);
      return page;
    },
    close: () => browser.close(),
  };
}

// The window as the organiser sees it, scrolled to `shown` when given.
export async function snapshot(page, name, shown) {
  if (!screenshots) return;
  if (shown) await shown.scrollIntoViewIfNeeded();
  await page.screenshot({ path: join(screenshots, `${name}.png`) });
}

export { bridge };

// A form POST to the service as a page makes it; answers `{ok, answer}`.
export const submit = (page, path, fields) => bridge(page, 'service_submit', { path, fields });

// The page's own content, apart from the shell's sidebar.
export const mainOf = (page) => page.getByRole('main');

// Signs in through the shell's panel, already open: the service prints each code on its console
// ($VARNEL_SERVICE_LOG). A new account is asked its name.
export async function signInThroughPanel(page, email, name) {
  const seen = printedCodes(email).length;
  await page.getByRole('textbox', { name: en.your_email_address_3fa7c5 }).fill(email);
  await page.getByRole('button', { name: en.organizer_send_code }).click();
  const codeBox = page.getByRole('textbox', { name: en.organizer_code });
  await codeBox.waitFor();
  const code = await nextCode(email, seen);
  await codeBox.fill(code);
  await codeBox.press('Enter');
  const nameBox = page.getByRole('textbox', { name: en.your_name_2c6b2e });
  const named = await Promise.race([
    nameBox.waitFor().then(() => true),
    page.waitForURL((url) => url.pathname === '/competitions').then(() => false),
  ]);
  if (named) {
    await nameBox.fill(name);
    await nameBox.press('Enter');
  }
  await page.waitForURL((url) => url.pathname === '/competitions');
}
