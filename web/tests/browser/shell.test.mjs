// The page shell with nobody signed in, against a `varnel --serve` of its own (empty data folder).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { addCompetition, catalogue, phone, sidebarOf, snapshot, startBrowser, submit } from './shell_support.mjs';

const en = catalogue('en');
const uuid = '0f8fad5b-d9cb-469f-a165-70867728950e';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

describe('routes', () => {
  test('the root lands on the competitions', async () => {
    const page = await browser.open('');
    await page.waitForURL((url) => url.pathname === '/competitions');
    await sidebarOf(page, en).waitFor();
    await snapshot(page, 'shell-competitions');
  });

  test('an identifier in upper case names no page', async () => {
    const lower = await browser.open(`competitions/${uuid}/machines`);
    await lower.getByRole('heading', { level: 1, name: en.scoring_machines }).waitFor();

    for (const path of [`competitions/${uuid.toUpperCase()}/machines`, `competitions/${uuid.toUpperCase()}`, 'no/such/page']) {
      const page = await browser.open(path);
      await page.getByRole('heading', { level: 1, name: '404' }).waitFor();
      assert.equal(await page.getByRole('main').getByText(en.not_found_e3ebaa, { exact: true }).count(), 1, path);
      // The shell stays around the error, so the organiser can go on from there.
      await sidebarOf(page, en).getByRole('link', { name: en.your_competitions_f7d095 }).waitFor();
      if (path === 'no/such/page') await snapshot(page, 'shell-404');
    }
  });
});

describe('sidebar and footer', () => {
  test('show what the device holds, read again when it changes', async () => {
    const page = await browser.open('competitions');
    const sidebar = sidebarOf(page, en);
    await sidebar.getByText(en.local_only).waitFor();
    await sidebar.getByRole('button', { name: en.local_sign_in }).waitFor();

    const links = async () =>
      sidebar.getByRole('link').evaluateAll((all) => all.map((link) => [link.textContent.trim(), link.getAttribute('href')]));
    assert.deepEqual(await links(), [
      [`+ ${en.set_up_a_acd45b}`, '/competitions/new'],
      [en.your_competitions_f7d095, '/competitions'],
      [en.your_venues, '/venues'],
      [`+ ${en.venue_add}`, '/venues/new'],
    ]);
    // Nobody signed in takes paid entries: the payout group is not there at all.
    assert.equal(await sidebar.getByRole('link', { name: en.your_payouts }).count(), 0);
    assert.equal(await sidebar.getByRole('link', { name: en.your_competitions_f7d095 }).getAttribute('aria-current'), 'page');

    // Made elsewhere (as another page would): the sidebar hears `varnel-changed` and reads again.
    const id = await addCompetition(page, 'Open de Lyon');
    await sidebar.getByRole('link', { name: 'Open de Lyon' }).waitFor();
    const made = await submit(page, '/venues', { name: 'Halle Tony Garnier', country: 'FRA', pistes: '1-4' });
    assert.ok(made.ok, JSON.stringify(made));
    await sidebar.getByRole('link', { name: 'Halle Tony Garnier' }).waitFor();

    // The events show only under the competition the address names, each by its title.
    const event = sidebar.getByRole('link', { name: 'Senior Men’s Foil' });
    assert.equal(await event.count(), 0);
    await page.goto(new URL(`competitions/${id}/machines`, page.url()).href);
    await event.waitFor();
    assert.match((await event.getAttribute('href')) ?? '', new RegExp(`^/competitions/${id}/events/[0-9a-f-]{36}$`));
    await snapshot(page, 'shell-sidebar');
  });

  test('a link to another origin opens outside, and the app stays where it was', async () => {
    const page = await browser.open('competitions');
    await sidebarOf(page, en).waitFor();
    await page.context().route('https://varnel.invalid/**', (route) => route.fulfill({ body: 'outside' }));
    await page.evaluate(() => {
      const link = document.createElement('a');
      link.href = 'https://varnel.invalid/live/open-de-lyon';
      link.textContent = 'Live results';
      document.querySelector('main, .pane')?.append(link);
    });
    const [outside] = await Promise.all([page.context().waitForEvent('page'), page.getByRole('link', { name: 'Live results' }).click()]);
    await outside.waitForLoadState();
    assert.equal(outside.url(), 'https://varnel.invalid/live/open-de-lyon');
    assert.equal(new URL(page.url()).pathname, '/competitions');
  });

  test('the sign-in panel replaces the shell, and its button brings the page back', async () => {
    const page = await browser.open('competitions');
    await sidebarOf(page, en).getByRole('button', { name: en.local_sign_in }).click();
    // This program has no online service: the panel says so at once, with nothing to type.
    await page.getByRole('heading', { level: 1, name: en.local_no_service_heading }).waitFor();
    assert.equal(await sidebarOf(page, en).count(), 0);
    await snapshot(page, 'shell-sign-in');

    await page.getByRole('button', { name: en.local_no_service_back }).click();
    await sidebarOf(page, en).getByText(en.local_only).waitFor();
  });
});

describe('narrow screens', () => {
  test('the menu button opens the sidebar, and a navigation closes it', async () => {
    const page = await browser.open('competitions', { viewport: phone });
    const menu = page.getByRole('button', { name: en.your_competitions_f7d095 });
    const sidebar = sidebarOf(page, en);
    await menu.waitFor();
    assert.equal(await menu.getAttribute('aria-expanded'), 'false');
    assert.equal(await sidebar.isVisible(), false);

    await menu.click();
    assert.equal(await menu.getAttribute('aria-expanded'), 'true');
    await sidebar.waitFor();
    await snapshot(page, 'shell-phone-menu');
    await sidebar.getByRole('link', { name: en.set_up_a_acd45b }).click();
    await page.waitForURL((url) => url.pathname === '/competitions/new');
    await sidebar.waitFor({ state: 'hidden' });
    assert.equal(await menu.getAttribute('aria-expanded'), 'false');

    // Escape closes it too, and leaves the keyboard on the button.
    await menu.click();
    await sidebar.waitFor();
    await page.keyboard.press('Escape');
    await sidebar.waitFor({ state: 'hidden' });
    assert.ok(await menu.evaluate((button) => button === document.activeElement));
  });

  test('is hidden on wide screens and when printing', async () => {
    const page = await browser.open('competitions');
    await sidebarOf(page, en).waitFor();
    assert.equal(await page.getByRole('button', { name: en.your_competitions_f7d095 }).isVisible(), false);
    await page.emulateMedia({ media: 'print' });
    await sidebarOf(page, en).waitFor({ state: 'hidden' });
  });
});

describe('languages', () => {
  test('the shell speaks the browser’s language, and the document says which', async () => {
    const fr = catalogue('fr');
    assert.notEqual(fr.local_only, en.local_only);
    const page = await browser.open('competitions', { locale: 'fr-FR' });
    const sidebar = sidebarOf(page, fr);
    await sidebar.getByText(fr.local_only).waitFor();
    await sidebar.getByRole('button', { name: fr.local_sign_in }).waitFor();
    await sidebar.getByRole('link', { name: fr.your_venues }).waitFor();
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'fr');
    await snapshot(page, 'shell-fr');
  });

  test('a language that is not one of the twelve speaks English', async () => {
    const page = await browser.open('competitions', { locale: 'sv-SE' });
    await sidebarOf(page, en).getByText(en.local_only).waitFor();
  });
});

describe('the document', () => {
  test('is compact, with the paper colour as its theme', async () => {
    const page = await browser.open('competitions');
    await sidebarOf(page, en).waitFor();
    const facts = await page.evaluate(() => ({
      density: document.documentElement.dataset.density,
      theme: document.querySelector('meta[name="theme-color"]')?.getAttribute('content'),
      paper: getComputedStyle(document.body).backgroundColor,
      font: getComputedStyle(document.body).fontFamily,
    }));
    assert.deepEqual(facts, {
      density: 'compact',
      theme: '#fafafb',
      paper: 'rgb(250, 250, 251)',
      font: '"Atkinson Hyperlegible Next Variable", system-ui, sans-serif',
    });
  });
});
