// The payout pages in a real browser, signed in against a fresh varnel-service whose stand-in
// provider finishes the setup in a tab of its own.
// VARNEL_URL: the served pages; VARNEL_SERVICE_LOG: the service's console, where sign-in codes
// are printed; VARNEL_SCREENSHOTS: where pictures of the pages go.
import assert from 'node:assert/strict';
import { randomUUID } from 'node:crypto';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { launchBrowser } from './browser.mjs';
import { signInThroughBridge } from './bridge_support.mjs';

const base = process.env.VARNEL_URL;
const screenshots = process.env.VARNEL_SCREENSHOTS;
assert.ok(base, 'VARNEL_URL must name the running program');
if (screenshots) mkdirSync(screenshots, { recursive: true });

// The expected texts come from the catalogue, so the test follows any rewording there.
const english = JSON.parse(
  readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../../i18n/en.json'), 'utf8'),
);
const t = (key, params = {}) => english[key].replace(/\{(\w+)\}/g, (whole, name) => params[name] ?? whole);

const email = 'treasurer@club.example';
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

function pathOf(page) {
  return new URL(page.url()).pathname;
}

describe('Payouts', () => {
  let page;

  test('signed out, the list cannot be read and says so', async () => {
    page = await context.newPage();
    await page.goto(new URL('payouts', base).href);
    await page.getByText(t('local_not_here')).waitFor();
    await page.getByRole('button', { name: t('local_sign_in') }).first().waitFor();
    assert.equal(await page.title(), t('your_payouts_title'));
  });

  test('signed in, an account is added, connected through the provider, renamed and deleted', async () => {
    await signInThroughBridge(page, email, 'Tess Treasurer');

    await page.goto(new URL('payouts', base).href);
    await page.getByRole('heading', { level: 1, name: t('your_payouts') }).waitFor();
    await page.getByText(t('payout_empty')).waitFor();
    await page.getByText(t('payout_fee_summary')).first().waitFor();
    await snapshot(page, 'payouts-empty');

    await page.getByRole('main').getByRole('link', { name: t('payout_add') }).first().click();
    await page.getByRole('heading', { level: 1, name: t('payout_add') }).waitFor();
    assert.equal(pathOf(page), '/payouts/new');
    assert.equal(await page.title(), t('payout_add_title'));
    const currency = page.getByLabel(t('payout_currency_label'));
    assert.equal(await currency.inputValue(), 'gbp');
    await page.getByLabel(t('payout_name_label')).fill('Salle Lumière');
    await page.getByLabel(t('country_701d02')).selectOption('CH');
    assert.equal(await currency.inputValue(), 'chf');
    assert.equal(await currency.locator('option:checked').innerText(), 'CHF');
    await page.getByLabel(t('country_701d02')).selectOption('GB');
    assert.equal(await currency.inputValue(), 'gbp');
    await page.getByLabel(t('country_701d02')).selectOption('CH');
    await currency.selectOption('eur');
    await snapshot(page, 'payouts-new');
    await page.getByRole('button', { name: t('payout_save_button') }).click();

    await page.getByRole('heading', { level: 1, name: 'Salle Lumière' }).waitFor();
    assert.match(pathOf(page), /^\/payouts\/[0-9a-f-]{36}$/);
    const accountPath = pathOf(page);
    assert.equal(await page.title(), t('value1_varnelevents_8ca481', { value1: 'Salle Lumière' }));
    await page.getByText('CH · EUR', { exact: true }).waitFor();
    await page.getByRole('heading', { name: t('payout_stripe_heading') }).waitFor();
    await page.getByText(t('payout_status_pending')).waitFor();
    assert.equal(await page.getByRole('button', { name: t('payout_refresh_button') }).count(), 0);

    // Connecting opens the provider's setup in a tab of its own; the page reads the account again.
    const opened = context.waitForEvent('page');
    await page.getByRole('button', { name: t('payout_connect_stripe') }).click();
    const setup = await opened;
    // Nothing was updated yet: the note says where the setup goes on.
    await page.getByRole('status').getByText(t('payout_setup_opened')).waitFor();
    assert.equal(await page.getByText(t('payout_refreshed')).count(), 0);
    await page.getByRole('button', { name: t('payout_continue_stripe') }).waitFor();
    await page.getByText(t('payout_status_pending')).waitFor();
    await setup.getByRole('heading', { name: 'Setup finished' }).waitFor();
    assert.match(setup.url(), /\/payouts-stub\/[^/]+\/onboard$/);
    await setup.close();
    await snapshot(page, 'payouts-connected');

    await page.getByRole('button', { name: t('payout_refresh_button') }).click();
    await page.getByText(t('payout_status_ready')).waitFor();
    // One note for the refresh, never stacked on the last one.
    await page.getByRole('status').getByText(t('payout_refreshed')).waitFor();
    assert.equal(await page.getByRole('main').getByRole('status').count(), 1);
    assert.equal(await page.getByRole('button', { name: t('payout_continue_stripe') }).count(), 0);
    assert.equal(await page.getByRole('button', { name: t('payout_refresh_button') }).count(), 0);
    await snapshot(page, 'payouts-ready');

    await page.getByText(t('payout_rename_heading')).click();
    const rename = page.getByRole('textbox', { name: t('payout_name_label') });
    assert.equal(await rename.inputValue(), 'Salle Lumière');
    await rename.fill('Club de Genève');
    await page.getByRole('button', { name: t('save_these_f15a6c') }).click();
    await page.getByRole('heading', { level: 1, name: 'Club de Genève' }).waitFor();
    await page.getByText(t('changed_de36f4')).waitFor();
    assert.equal(await rename.inputValue(), 'Club de Genève', 'the rename form keeps the new name');

    await page.getByRole('main').getByRole('link', { name: t('your_payouts'), exact: true }).click();
    const listed = page.getByRole('main').getByRole('listitem').filter({ hasText: 'Club de Genève' });
    await listed.waitFor();
    assert.match(await listed.innerText(), /CH · EUR/);
    assert.match(await listed.innerText(), new RegExp(t('payout_status_ready')));
    await snapshot(page, 'payouts-list');

    await listed.getByRole('link', { name: 'Club de Genève' }).click();
    await page.getByRole('heading', { level: 1, name: 'Club de Genève' }).waitFor();
    assert.equal(pathOf(page), accountPath);
    await page.getByText(t('payout_delete_heading')).click();
    await page.getByText(t('payout_delete_help')).waitFor();
    await page.getByLabel(t('im_sure_delete_724819', { value1: 'Club de Genève' })).check();
    await page.getByRole('button', { name: t('delete_it_for_5bea5c') }).click();
    await page.getByText(t('payout_empty')).waitFor();
    assert.equal(pathOf(page), '/payouts');
  });

  test('an account the service does not have goes back to the list', async () => {
    await page.goto(new URL(`payouts/${randomUUID()}`, base).href);
    await page.getByText(t('payout_empty')).waitFor();
    assert.equal(pathOf(page), '/payouts');
    await page.close();
  });
});
