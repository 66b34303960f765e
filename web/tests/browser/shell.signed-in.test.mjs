// Signing in through the shell's panel, against a `varnel --serve` pointed at a fresh
// `varnel-service` whose console ($VARNEL_SERVICE_LOG) prints each sign-in code.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { nextCode, printedCodes } from './bridge_support.mjs';
import { addCompetition, catalogue, sidebarOf, snapshot, startBrowser } from './shell_support.mjs';

const en = catalogue('en');

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

async function askForCode(page, email) {
  const seen = printedCodes(email).length;
  await page.getByRole('textbox', { name: en.your_email_address_3fa7c5 }).fill(email);
  await page.getByRole('button', { name: en.organizer_send_code }).click();
  await page.getByRole('heading', { level: 1, name: en.check_your_email_773228 }).waitFor();
  return nextCode(email, seen);
}

test('a new account signs in, names itself, keeps what the device had, and signs out', async () => {
  const email = 'ada@example.org';
  const page = await browser.open('competitions');
  const sidebar = sidebarOf(page, en);
  await sidebar.getByText(en.local_only).waitFor();
  await addCompetition(page, 'Challenge Rameau');
  await sidebar.getByRole('link', { name: 'Challenge Rameau' }).waitFor();

  await sidebar.getByRole('button', { name: en.local_sign_in }).click();
  // A first address mistyped: "Use another address" goes back with nothing lost but the code.
  await askForCode(page, 'ada@exmaple.org');
  await page.getByRole('button', { name: en.organizer_other_address }).click();
  await page.getByRole('heading', { level: 1, name: en.sign_in_bfd402 }).waitFor();

  const code = await askForCode(page, email);
  await page.getByText(en.organizer_code_sent.replace('{email}', email)).waitFor();
  const codeBox = page.getByRole('textbox', { name: en.organizer_code });
  assert.deepEqual(
    await codeBox.evaluate((input) => [input.inputMode, input.autocomplete, input.maxLength, input.required]),
    ['numeric', 'one-time-code', 7, true],
  );

  // A wrong code is refused with the service's problem, on the same step.
  await codeBox.fill(code === '000000' ? '111111' : '000000');
  await codeBox.press('Enter');
  await page.getByRole('alert').waitFor();
  await page.getByRole('heading', { level: 1, name: en.check_your_email_773228 }).waitFor();

  await codeBox.fill(code);
  await codeBox.press('Enter');
  await page.getByRole('heading', { level: 1, name: en.whats_your_name_f1308c }).waitFor();
  assert.equal(await page.getByRole('alert').count(), 0, 'the earlier problem is gone');
  await snapshot(page, 'shell-sign-in-name');
  const name = page.getByRole('textbox', { name: en.your_name_2c6b2e });
  await name.fill('Ada Lovelace');
  await page.getByRole('button', { name: en.carry_on_7ec800 }).click();

  await page.waitForURL((url) => url.pathname === '/competitions');
  await sidebar.getByText('Ada Lovelace').waitFor();
  await sidebar.getByRole('button', { name: en.sign_out_48f0d3 }).waitFor();
  assert.equal(await sidebar.getByText(en.local_only).count(), 0);
  // The device's competition went up with the sign-in and now comes from the account.
  await sidebar.getByRole('link', { name: 'Challenge Rameau' }).waitFor();
  // The development service lets every account take paid entries: the payout group appears.
  await sidebar.getByRole('link', { name: en.your_payouts }).waitFor();
  assert.equal(await sidebar.getByRole('link', { name: en.payout_add }).getAttribute('href'), '/payouts/new');
  await snapshot(page, 'shell-signed-in');

  // A reload finds the account where the host keeps it.
  await page.reload();
  await sidebar.getByText('Ada Lovelace').waitFor();

  await sidebar.getByRole('button', { name: en.sign_out_48f0d3 }).click();
  await page.getByRole('dialog', { name: en.sign_out_question }).getByRole('button', { name: en.sign_out_48f0d3 }).click();
  await sidebar.getByText(en.local_only).waitFor();
  await sidebar.getByRole('button', { name: en.local_sign_in }).waitFor();
  // Made on this laptop, its log is here: it stays reachable signed out.
  await sidebar.getByRole('link', { name: 'Challenge Rameau' }).waitFor();
  assert.equal(await sidebar.getByRole('link', { name: en.your_payouts }).count(), 0);

  // Signing in again: the account has its name, so the code completes the sign-in.
  await sidebar.getByRole('button', { name: en.local_sign_in }).click();
  const again = await askForCode(page, email);
  await page.getByRole('textbox', { name: en.organizer_code }).fill(again);
  await page.getByRole('button', { name: en.sign_in_bfd402 }).click();
  await sidebar.getByText('Ada Lovelace').waitFor();
  await sidebar.getByRole('link', { name: 'Challenge Rameau' }).waitFor();
});
