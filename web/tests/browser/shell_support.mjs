// What the shell's suites share: one browser per suite, pages in a chosen language and size,
// screenshots, the catalogues for expected texts, and service requests made from inside the page.
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser } from './browser.mjs';
import { bridge } from './bridge_support.mjs';

export const base = process.env.VARNEL_URL;
const screenshots = process.env.VARNEL_SCREENSHOTS;
if (!base) throw new Error('VARNEL_URL must name the running program, for example http://127.0.0.1:8080/');
if (screenshots) mkdirSync(screenshots, { recursive: true });

const catalogues = join(dirname(fileURLToPath(import.meta.url)), '../../../i18n');
export const catalogue = (language) => JSON.parse(readFileSync(join(catalogues, `${language}.json`), 'utf8'));

export const desktop = { width: 1280, height: 800 };
export const phone = { width: 390, height: 760 };

export async function startBrowser() {
  const browser = await launchBrowser();
  return {
    browser,
    // A fresh context, so each test starts with no open page of another.
    async open(path, { locale = 'en-GB', viewport = desktop } = {}) {
      const context = await browser.newContext({ locale, viewport });
      const page = await context.newPage();
      await page.goto(new URL(path, base).href);
      return page;
    },
    close: () => browser.close(),
  };
}

export async function snapshot(page, name) {
  if (screenshots) await page.screenshot({ path: join(screenshots, `${name}.png`) });
}

// A form POST through the page's own bridge, as a page of the app would make it; answers
// `{ok, answer}`. The host fires `varnel-changed` on success, which the sidebar listens to.
export const submit = (page, path, fields) => bridge(page, 'service_submit', { path, fields });

// Sets up a competition on the device with one event; answers its id.
export async function addCompetition(page, name) {
  const made = await submit(page, '/competitions', { name, venue: 'Salle Rameau', country: 'FRA', starts: '2099-06-01', days: '2' });
  if (!made.ok) throw new Error(JSON.stringify(made.answer));
  const id = made.answer.id;
  const added = await submit(page, `/competitions/${id}`, { action: 'add', weapon: 'foil', gender: 'men', category: 'Senior' });
  if (!added.ok) throw new Error(JSON.stringify(added.answer));
  return id;
}

export const sidebarOf = (page, texts) => page.getByRole('navigation', { name: texts.your_competitions_f7d095 });
