// The hall screens' links, which exist only for a signed-in organiser (the live pages show what
// the account publishes): against a fresh varnel-service whose console ($VARNEL_SERVICE_LOG)
// prints each sign-in code.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { base, catalogue, desktop, snapshot, submit } from './shell_support.mjs';
import { launchBrowser } from './browser.mjs';
import { signInThroughBridge } from './bridge_support.mjs';

const en = catalogue('en');
const serviceUrl = process.env.VARNEL_SERVICE_URL;
assert.ok(serviceUrl, 'VARNEL_SERVICE_URL must name the service');
const email = 'hall@club.example';

let browser;
let context;
before(async () => {
  browser = await launchBrowser();
  context = await browser.newContext({ locale: 'en-GB', viewport: desktop });
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(base).origin });
});
after(async () => {
  await browser?.close();
});

const signIn = (page) => signInThroughBridge(page, email, 'Hall Keeper');

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

test('each screen has its permanent address to open or copy; only the last copied row says so', async () => {
  const page = await context.newPage();
  await page.goto(new URL('venues', base).href);
  await signIn(page);
  const made = await submit(page, '/venues', { name: 'Salle Étoile', country: 'FRA', pistes: '1-8' });
  assert.ok(made.ok, JSON.stringify(made.answer));
  const venue = made.answer.id;
  for (const screen of [
    { name: 'Wall TV 1', pistes: '1, 2, 3, 4', mirror: 'yes' },
    { name: 'Finals TV', pistes: '' },
  ]) {
    const added = await submit(page, `/venues/${venue}`, { action: 'add_screen', ...screen });
    assert.ok(added.ok, JSON.stringify(added.answer));
  }

  // Opened afresh, so the shell reads the account the sign-in stored.
  await page.goto(new URL(`venues/${venue}`, base).href);
  const screens = page.getByRole('region', { name: en.venue_screens_heading });
  const hall = `${serviceUrl}/live/venue/salle-etoile/pistes`;
  const allRow = screens.getByRole('listitem', { name: en.venue_screens_all_url });
  await allRow.getByText(hall, { exact: true }).waitFor();
  const wall = screens.getByRole('listitem', { name: 'Wall TV 1' });
  const wallAddress = `${hall}?pistes=1%2C2%2C3%2C4&mirror=1&kiosk=1`;
  await wall.getByText(`1-4 · ${en.strip_view_mirror}`).waitFor();
  await wall.getByText(wallAddress, { exact: true }).waitFor();
  assert.equal(await wall.getByRole('link', { name: en.venue_screen_open }).getAttribute('href'), wallAddress);
  assert.equal(await wall.getByRole('link', { name: en.venue_screen_open }).getAttribute('target'), '_blank');
  // The machines panel links the same hall screen beside its strip view.
  const hallLink = page.locator('#cyrano').getByRole('link', { name: en.strip_view_hall_link });
  assert.equal(await hallLink.getAttribute('href'), hall);
  assert.equal(await hallLink.getAttribute('target'), '_blank');
  const finals = screens.getByRole('listitem', { name: 'Finals TV' });
  await finals.getByText(`${hall}?kiosk=1`, { exact: true }).waitFor();

  const copyButton = (row) => row.getByRole('button', { name: new RegExp(`^(${en.venue_screen_copy}|${en.venue_screen_copied})$`) });
  await copyButton(wall).click();
  await wall.getByRole('button', { name: en.venue_screen_copied }).waitFor();
  assert.equal(await clipboard(page), wallAddress);
  await snapshot(page, 'venue-screens-signed-in');

  await copyButton(allRow).click();
  await allRow.getByRole('button', { name: en.venue_screen_copied }).waitFor();
  assert.equal(await wall.getByRole('button', { name: en.venue_screen_copy }).count(), 1, 'the first row is back to Copy link');
  assert.equal(await clipboard(page), hall);
  // Back to "Copy link" two seconds later.
  await allRow.getByRole('button', { name: en.venue_screen_copy }).waitFor({ timeout: 4000 });
  await page.close();
});
