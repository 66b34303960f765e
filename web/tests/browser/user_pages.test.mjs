// What a new user met on the pages signed out, tried again the way they tried it: where a form's
// message is drawn and whether it is heard, the pistes editor's refusals, sign-in without an
// online service, long names, and the small inconsistencies between pages.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { catalogue, phone, snapshot, startBrowser, submit } from './shell_support.mjs';

const en = catalogue('en');
const text = (key, params = {}) => en[key].replace(/\{(\w+)\}/g, (whole, name) => (name in params ? String(params[name]) : whole));

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

async function newCompetition(page, fields = {}) {
  const made = await submit(page, '/competitions', {
    name: 'Open de Lyon',
    venue: 'Salle Rameau',
    country: 'FRA',
    starts: '2099-06-01',
    days: '2',
    ...fields,
  });
  assert.ok(made.ok, JSON.stringify(made.answer));
  return made.answer.id;
}

async function newVenue(page, fields) {
  const made = await submit(page, '/venues', { country: '', pistes: '', ...fields });
  assert.ok(made.ok, JSON.stringify(made.answer));
  return made.answer.id;
}

// A page opened on the app, to make records through its bridge before opening the page tried.
async function blankPage(options) {
  const page = await browser.open('competitions', options);
  await page.getByRole('main').waitFor();
  return page;
}

async function openCompetition(page, id) {
  await page.goto(new URL(`/competitions/${id}`, page.url()).href);
  await page.getByRole('heading', { level: 1 }).waitFor();
  return page.getByRole('main');
}

async function openVenue(page, id) {
  await page.goto(new URL(`/venues/${id}`, page.url()).href);
  await page.getByRole('heading', { level: 1 }).waitFor();
  return page.getByRole('main');
}

// Where an element is drawn in the window: its box, and whether all of it is inside the window.
async function placeOf(locator) {
  return locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    return {
      top: box.top,
      bottom: box.bottom,
      left: box.left,
      right: box.right,
      inView: box.top >= 0 && box.left >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth,
    };
  });
}

const focusedText = (page) =>
  page.evaluate(() => {
    const active = document.activeElement;
    return active ? `${active.tagName.toLowerCase()}:${active.getAttribute('aria-label') ?? active.textContent?.trim() ?? ''}` : '';
  });

describe('messages are drawn where the eyes are, and heard', () => {
  test('a refused save of the details shows its alert in the window, beside the Save button that kept the focus', async () => {
    const page = await blankPage();
    const main = await openCompetition(page, await newCompetition(page));
    await main.getByRole('link', { name: en.competition_link_details }).click();
    const details = main.locator('#competition-details');
    await details.getByLabel(en.first_day_6c0f6d, { exact: true }).fill('2020-02-01');
    const save = details.getByRole('button', { name: en.save_these_f15a6c });
    await save.click();
    const alert = details.getByRole('alert');
    await alert.getByText(en.that_day_has_34b035).waitFor();
    const shown = await placeOf(alert);
    const button = await placeOf(details.getByRole('button', { name: en.save_these_f15a6c }));
    assert.ok(shown.inView, `the alert is in the window: ${JSON.stringify(shown)}`);
    assert.ok(Math.abs(button.top - shown.bottom) < 80, `the alert is beside the button: ${shown.bottom} / ${button.top}`);
    assert.equal(await focusedText(page), `button:${en.save_these_f15a6c}`, 'the focus stays on the button pressed');
    await snapshot(page, 'user-details-refused');
  });

  test('"Saved." after saving the pistes is a status in the window', async () => {
    const page = await blankPage();
    const main = await openCompetition(page, await newCompetition(page));
    await main.locator('#pistes > summary').click();
    const pistes = main.locator('#pistes');
    await pistes.getByRole('button', { name: en.pistes_add_button }).first().click();
    await pistes.locator('li.chip').nth(11).waitFor();
    await pistes.getByRole('button', { name: en.pistes_save }).click();
    const note = pistes.getByRole('status').getByText(en.pistes_saved);
    await note.waitFor();
    assert.ok((await placeOf(note)).inView, 'the note is in the window');
  });

  test("the venue's 21st screen is refused in the window, beside the Add screen button", async () => {
    const page = await blankPage();
    const id = await newVenue(page, { name: 'Salle des écrans' });
    for (let screen = 1; screen <= 20; screen += 1) {
      const added = await submit(page, `/venues/${id}`, { action: 'add_screen', name: `TV ${screen}` });
      assert.ok(added.ok, JSON.stringify(added.answer));
    }
    const main = await openVenue(page, id);
    await main.getByLabel(en.venue_screen_name_label).fill('TV 21');
    await main.getByRole('button', { name: en.venue_screen_add }).click();
    const alert = main.getByRole('alert').filter({ hasText: en.venue_screens_limit });
    await alert.waitFor();
    const shown = await placeOf(alert);
    assert.ok(shown.inView, `the alert is in the window: ${JSON.stringify(shown)}`);
    assert.equal(await main.getByLabel(en.venue_screen_name_label).inputValue(), 'TV 21', 'what was typed is kept');
  });
});

describe('the pistes editor refuses nonsense, saying why', () => {
  test('ranges it cannot hold and a name too long are refused with a message, and the typing kept', async () => {
    const page = await browser.open('venues/new');
    const form = page.locator('form.new-venue');
    const from = page.getByRole('spinbutton', { name: en.pistes_range_from });
    const to = page.getByRole('spinbutton', { name: en.pistes_range_to });
    const addRange = page.getByRole('group', { name: en.pistes_add_numbered }).getByRole('button', { name: en.pistes_add_button });
    const rangeRefusal = text('pistes_range_refused', { from: 1, to: 999, count: 100 });
    await form.getByText(en.pistes_empty).waitFor();

    for (const [first, last] of [['9', '2000'], ['1', '150'], ['5', '3'], ['0', '2']]) {
      await from.fill(first);
      await to.fill(last);
      await addRange.click();
      await form.getByRole('alert').filter({ hasText: rangeRefusal }).waitFor();
      assert.equal(await form.getByText(en.pistes_empty).count(), 1, `${first}-${last} adds nothing`);
      assert.deepEqual([await from.inputValue(), await to.inputValue()], [first, last], 'the numbers stay to be corrected');
    }

    const named = page.getByRole('textbox', { name: en.pistes_add_named });
    await named.fill('x'.repeat(45));
    await page.getByRole('group', { name: en.pistes_add_named }).getByRole('button', { name: en.pistes_add_button }).click();
    await form.getByRole('alert').filter({ hasText: text('pistes_name_too_long', { count: 40 }) }).waitFor();
    assert.equal(await named.inputValue(), 'x'.repeat(45));

    // A sound range clears the refusal.
    await from.fill('1');
    await to.fill('8');
    await addRange.click();
    await form.locator('li.chip').nth(7).waitFor();
    assert.equal(await form.getByRole('alert').count(), 0);
    await snapshot(page, 'user-pistes-refusals');
  });

  test('leaving with pistes added but not saved asks first', async () => {
    const page = await blankPage();
    const id = await newVenue(page, { name: 'Salle Unsaved', pistes: '1-4' });
    const main = await openVenue(page, id);
    await main.getByRole('textbox', { name: en.pistes_add_named }).fill('Final');
    await main.getByRole('group', { name: en.pistes_add_named }).getByRole('button', { name: en.pistes_add_button }).click();
    await main.locator('#details li.chip').nth(4).waitFor();

    const asked = [];
    page.once('dialog', (dialog) => {
      asked.push(dialog.message());
      void dialog.dismiss();
    });
    await page.getByRole('navigation', { name: en.your_competitions_f7d095 }).getByRole('link', { name: en.your_venues }).click();
    await page.waitForTimeout(300);
    assert.deepEqual(asked, [en.pistes_unsaved_leave]);
    assert.match(new URL(page.url()).pathname, /^\/venues\/[0-9a-f-]{36}$/, 'staying keeps the pistes');
    assert.equal(await main.locator('#details li.chip').count(), 5);

    page.once('dialog', (dialog) => void dialog.accept());
    await page.getByRole('navigation', { name: en.your_competitions_f7d095 }).getByRole('link', { name: en.your_venues }).click();
    await page.waitForURL(/\/venues$/);

    // Saved pistes leave without a question.
    const again = await openVenue(page, id);
    page.on('dialog', (dialog) => assert.fail(`asked: ${dialog.message()}`));
    await again.getByRole('textbox', { name: en.pistes_add_named }).fill('Final');
    await again.getByRole('group', { name: en.pistes_add_named }).getByRole('button', { name: en.pistes_add_button }).click();
    await again.locator('#details li.chip').nth(4).waitFor();
    await again.getByRole('button', { name: en.pistes_save }).click();
    await again.getByRole('status').getByText(en.pistes_saved).waitFor();
    await page.getByRole('navigation', { name: en.your_competitions_f7d095 }).getByRole('link', { name: en.your_venues }).click();
    await page.waitForURL(/\/venues$/);
  });
});

describe('sign-in without an online service', () => {
  test('the panel says at once that the laptop works alone, is a main landmark, and Escape closes it', async () => {
    const page = await blankPage();
    await page.getByRole('button', { name: en.local_sign_in }).first().click();
    await page.getByRole('heading', { level: 1, name: en.local_no_service_heading }).waitFor();
    await page.getByText(en.local_no_service_help).waitFor();
    assert.equal(await page.getByRole('textbox').count(), 0, 'no address to type');
    assert.equal(await page.getByRole('main').count(), 1);
    assert.equal(await page.getByRole('main').getByRole('heading', { level: 1 }).innerText(), en.local_no_service_heading);
    await snapshot(page, 'user-no-service');
    await page.keyboard.press('Escape');
    await page.getByRole('navigation', { name: en.your_competitions_f7d095 }).waitFor();
    assert.equal(await page.getByRole('heading', { name: en.local_no_service_heading }).count(), 0);
  });
});

describe('long unbroken texts wrap', () => {
  test('a 200-letter venue name keeps the list page as wide as the window', async () => {
    const page = await blankPage();
    await newVenue(page, { name: 'V'.repeat(200) });
    await page.goto(new URL('venues', page.url()).href);
    await page.getByRole('link', { name: 'V'.repeat(200) }).first().waitFor();
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 1280, `the page is ${width} px wide`);
  });

  test('a 100-letter competition name is not clipped in its heading', async () => {
    const page = await blankPage();
    const name = 'C'.repeat(100);
    await openCompetition(page, await newCompetition(page, { name }));
    const heading = page.getByRole('heading', { level: 1, name });
    const sizes = await heading.evaluate((element) => ({ scroll: element.scrollWidth, client: element.clientWidth }));
    assert.ok(sizes.scroll <= sizes.client, `the heading overflows: ${JSON.stringify(sizes)}`);
    assert.ok((await placeOf(heading)).right <= 1280);
  });

  test("at 390 px the venue's active competition choice stays inside its card", async () => {
    const page = await blankPage({ viewport: phone });
    const venue = await newVenue(page, { name: 'Salle Étroite' });
    await newCompetition(page, { name: `Championnat ${'régional '.repeat(8)}`, venue: 'Salle Étroite' });
    const main = await openVenue(page, venue);
    const choice = main.getByLabel(en.venue_active_competition);
    await choice.waitFor();
    const card = await placeOf(main.locator('#cyrano'));
    const select = await placeOf(choice);
    assert.ok(select.right <= card.right + 0.5, `the choice ends at ${select.right}, its card at ${card.right}`);
    assert.ok(card.right <= 390, `the card ends at ${card.right}`);
  });
});

describe('consistency between pages', () => {
  test('event names compare without case, as venue names do', async () => {
    const page = await blankPage();
    const id = await newCompetition(page);
    const main = await openCompetition(page, id);
    await main.getByLabel(en.age_category_805aee, { exact: true }).fill('Senior');
    await main.getByRole('button', { name: en.add_this_event_902a39 }).click();
    await main.getByRole('heading', { name: `${en.events_8d14f6} (1)` }).waitFor();
    await main.getByLabel(en.age_category_805aee, { exact: true }).fill('senior');
    await main.getByRole('button', { name: en.add_this_event_902a39 }).click();
    await main.getByRole('alert').getByText(text('already_has_event', { event: 'Senior Men’s Foil' })).waitFor();
    assert.equal(await main.getByRole('heading', { name: `${en.events_8d14f6} (1)` }).count(), 1);
  });

  test('after an event is added the focus stays in the add form, so the next one is a Tab or two away', async () => {
    const page = await blankPage();
    const main = await openCompetition(page, await newCompetition(page));
    const category = main.getByLabel(en.age_category_805aee, { exact: true });
    await category.fill('Cadet');
    await category.press('Enter');
    await main.getByRole('heading', { name: `${en.events_8d14f6} (1)` }).waitFor();
    await main.getByRole('status').getByText(en.added_aa4a51).waitFor();
    const inForm = await page.evaluate(() => document.activeElement?.closest('form')?.getAttribute('aria-labelledby'));
    assert.equal(inForm, 'add-event');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'add-category');
  });

  test('a venue with no competition of its own feeds none held elsewhere', async () => {
    const page = await blankPage();
    await newCompetition(page, { name: 'Open de Lyon', venue: 'Salle Rameau, Lyon' });
    const venue = await newVenue(page, { name: 'Hall in Cambridge' });
    const main = await openVenue(page, venue);
    const choice = main.getByLabel(en.venue_active_competition);
    await choice.waitFor();
    assert.equal(await choice.inputValue(), '', 'listening only');
  });

  test('a second screen of the same name and pistes the venue lacks are refused', async () => {
    const page = await blankPage();
    const venue = await newVenue(page, { name: 'Salle Vidéo', pistes: '1-4' });
    const main = await openVenue(page, venue);
    const add = async (name, pistes) => {
      await main.getByLabel(en.venue_screen_name_label).fill(name);
      await main.getByLabel(en.venue_screen_pistes_label).fill(pistes);
      await main.getByRole('button', { name: en.venue_screen_add }).click();
    };
    await add('Wall TV', '1-2');
    await main.getByRole('status').getByText(en.venue_screen_added).waitFor();
    await add('wall tv', '3');
    await main.getByRole('alert').getByText(text('venue_screen_name_taken', { name: 'Wall TV' })).waitFor();
    await add('Side TV', '3-6');
    await main.getByRole('alert').getByText(text('venue_screen_pistes_unknown', { pistes: '5, 6' })).waitFor();
    assert.equal(await main.locator('#screens li.screen').count(), 1);
  });

  test('destructive buttons wear one colour on every page', async () => {
    const page = await blankPage();
    const id = await newCompetition(page);
    await submit(page, `/competitions/${id}`, { action: 'add', weapon: 'foil', gender: 'men', category: 'Senior' });
    const venue = await newVenue(page, { name: 'Salle Rouge', pistes: '1-2' });
    await submit(page, `/venues/${venue}`, { action: 'add_screen', name: 'TV' });
    const colourOf = (button) => button.evaluate((element) => getComputedStyle(element).color);
    const competition = await openCompetition(page, id);
    await competition.locator('details.delete > summary').click();
    const seen = [
      await colourOf(competition.getByRole('button', { name: text('remove_value1_0ab4d0', { value1: 'Senior Men’s Foil' }) })),
      await colourOf(competition.getByRole('button', { name: en.delete_it_for_5bea5c })),
    ];
    const venueMain = await openVenue(page, venue);
    await venueMain.locator('details.delete > summary').click();
    seen.push(
      await colourOf(venueMain.locator('#screens').getByRole('button', { name: en.remove_c3812f })),
      await colourOf(venueMain.getByRole('button', { name: en.delete_it_for_5bea5c })),
    );
    assert.equal(new Set(seen).size, 1, `colours: ${seen.join(', ')}`);
  });

  test('Escape closes the open section the focus is in; the details tab opens its section', async () => {
    const page = await blankPage();
    const main = await openCompetition(page, await newCompetition(page));
    const section = main.locator('#competition-details');
    assert.equal(await section.evaluate((details) => details.open), false);
    await main.getByRole('navigation', { name: en.on_this_page_b5658f }).getByRole('link', { name: en.competition_link_details }).click();
    await page.waitForFunction(() => document.querySelector('#competition-details')?.open === true);
    assert.ok((await placeOf(section.locator('summary'))).inView);

    await section.getByLabel(en.the_competitions_name_cca4a3).focus();
    await page.keyboard.press('Escape');
    assert.equal(await section.evaluate((details) => details.open), false);
    assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'SUMMARY', 'the focus goes to its summary');
  });

  test('a 31-day competition starting 9999-12-31 is refused', async () => {
    const page = await blankPage();
    const main = await openCompetition(page, await newCompetition(page));
    await main.getByRole('link', { name: en.competition_link_details }).click();
    const details = main.locator('#competition-details');
    await details.getByLabel(en.first_day_6c0f6d, { exact: true }).fill('9999-12-31');
    await details.getByLabel(en.how_many_days_bead77, { exact: true }).fill('31');
    await details.getByRole('button', { name: en.save_these_f15a6c }).click();
    await details.getByRole('alert').getByText(en.competition_ends_too_late).waitFor();
    assert.doesNotMatch(await main.locator('header').innerText(), /10000/);
  });

  test('every page has its icon', async () => {
    const page = await blankPage();
    const icon = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="icon"]');
      if (!link) return null;
      const answer = await fetch(link.href);
      return { status: answer.status, type: answer.headers.get('content-type') };
    });
    assert.deepEqual(icon, { status: 200, type: 'image/svg+xml' });
  });
});
