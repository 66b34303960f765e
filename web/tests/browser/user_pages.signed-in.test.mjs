// What a new user met with an account, tried again the same way against a fresh `varnel-service`:
// a name of only spaces, notes that said something happened when nothing had, and a long
// address beside its "Take off" button.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { nextCode, printedCodes } from './bridge_support.mjs';
import { en, mainOf, startBrowser, submit, text } from './competitions_support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

describe('an organiser new to the service', () => {
  let page;
  let main;
  let id;

  before(async () => {
    page = await browser.open('competitions');
    main = mainOf(page);
  });
  after(() => page?.close());

  test('a name of only spaces is refused on the name step, which stays', async () => {
    const email = 'grace@example.org';
    await page.getByRole('button', { name: en.local_sign_in }).first().click();
    // With a service given, signing in is offered as usual.
    const seen = printedCodes(email).length;
    await page.getByRole('textbox', { name: en.your_email_address_3fa7c5 }).fill(email);
    await page.getByRole('button', { name: en.organizer_send_code }).click();
    const codeBox = page.getByRole('textbox', { name: en.organizer_code });
    await codeBox.waitFor();
    await codeBox.fill(await nextCode(email, seen));
    await codeBox.press('Enter');
    const nameBox = page.getByRole('textbox', { name: en.your_name_2c6b2e });
    await nameBox.fill('   ');
    await nameBox.press('Enter');
    await page.getByRole('alert').getByText(en.account_name_required).waitFor();
    await page.getByRole('heading', { level: 1, name: en.whats_your_name_f1308c }).waitFor();
    await nameBox.fill('Grace Hopper');
    await nameBox.press('Enter');
    await page.waitForURL((url) => url.pathname === '/competitions');
    await page.getByRole('navigation', { name: en.your_competitions_f7d095 }).getByText('Grace Hopper').waitFor();
  });

  test('inviting yourself, or again with other capitals, and taking off the one who set it up, are refused', async () => {
    const made = await submit(page, '/competitions', { name: 'Spring Open', venue: '', country: '', starts: '2099-04-04', days: '1' });
    assert.ok(made.ok, JSON.stringify(made.answer));
    id = made.answer.id;
    await page.goto(new URL(`/competitions/${id}`, page.url()).href);
    const organisers = main.locator('#organisers');
    await organisers.waitFor();
    const invite = async (email) => {
      await organisers.getByLabel(en.add_an_organiser_eeb424).fill(email);
      await organisers.getByRole('button', { name: en.add_them_aa43c4 }).click();
    };

    await invite('Grace@Example.org');
    await organisers.getByRole('alert').getByText(en.organiser_inviting_yourself).waitFor();
    assert.equal(await main.getByText(en.they_can_now_bcc783).count(), 0);

    await invite('ann@example.org');
    await organisers.getByRole('status').getByText(en.they_can_now_bcc783).waitFor();
    await invite('ANN@example.org');
    await organisers.getByRole('alert').getByText(en.organiser_already).waitFor();
    assert.equal(await organisers.getByRole('listitem').count(), 2);

    await organisers.getByRole('button', { name: text('take_off_value1_4671f3', { value1: 'grace@example.org' }) }).click();
    await organisers.getByRole('alert').getByText(en.organiser_owner_stays).waitFor();
    assert.equal(await main.getByText(en.taken_off_d0dfd6).count(), 0, 'no "Taken off." for someone still listed');
    assert.equal(await organisers.getByRole('listitem').count(), 2);
  });

  test('a 200-letter address keeps its "Take off" button in the window', async () => {
    const email = `${'r'.repeat(190)}@club.org`;
    await main.locator('#referees').getByLabel(en.add_a_referee_2e99b7).fill(email);
    await main.locator('#referees').getByRole('button', { name: en.add_this_referee_ecd05d }).click();
    const takeOff = main.getByRole('button', { name: text('take_off_referee_9fd999', { value1: email }) });
    await takeOff.waitFor();
    const box = await takeOff.evaluate((button) => {
      const place = button.getBoundingClientRect();
      return { right: place.right, width: window.innerWidth, page: document.documentElement.scrollWidth };
    });
    assert.ok(box.right <= box.width, `the button ends at ${box.right} in a window ${box.width} wide`);
    assert.ok(box.page <= box.width, `the page is ${box.page} px wide`);
  });
});
