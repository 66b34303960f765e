// The competitions pages with an account, against a fresh `varnel-service`: a competition made on
// the device goes up at sign-in, then its publishing, organisers and referees, and the list of a
// referee.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { en, mainOf, signInThroughPanel, snapshot, startBrowser, submit, text } from './competitions_support.mjs';

let browser;
before(async () => {
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
});

describe('an account and its people', () => {
  let page;
  let main;
  let id;

  before(async () => {
    page = await browser.open('competitions');
    main = mainOf(page);
  });
  after(() => page?.close());

  test('a competition made on the device goes up when its organiser signs in', async () => {
    const made = await submit(page, '/competitions', { name: 'Winter Open', venue: 'Salle Rameau', country: 'FRA', starts: '2099-06-05', days: '2' });
    assert.ok(made.ok, JSON.stringify(made.answer));
    id = made.answer.id;
    const added = await submit(page, `/competitions/${id}`, { action: 'add', weapon: 'foil', gender: 'men', category: 'Senior' });
    assert.ok(added.ok, JSON.stringify(added.answer));

    await page.goto(new URL(`/competitions/${id}`, page.url()).href);
    await main.getByRole('heading', { name: en.local_only }).waitFor();
    await main.getByRole('button', { name: en.local_sign_in }).click();
    await signInThroughPanel(page, 'ada@example.org', 'Ada Lovelace');

    const card = main.getByRole('article').filter({ has: page.getByRole('link', { name: 'Winter Open' }) });
    await card.waitFor();
    assert.match(await card.innerText(), /Senior Men’s Foil/);
    await snapshot(page, 'competitions-signed-in');
    await card.getByRole('link', { name: 'Winter Open' }).click();
    await page.waitForURL((url) => url.pathname === `/competitions/${id}`);
    await main.getByRole('heading', { level: 1, name: 'Winter Open' }).waitFor();
    const sections = await main.getByRole('navigation', { name: en.on_this_page_b5658f }).getByRole('link').allInnerTexts();
    assert.deepEqual(sections, [en.events_8d14f6, en.live_results_8630f0, en.organisers_0faa27, en.referees_dde5e7, en.competition_link_details]);
    assert.equal(await main.getByRole('heading', { name: en.local_only }).count(), 0);
  });

  test('publishing shows the live link, and the list tells a published test competition', async () => {
    const live = main.locator('#visibility');
    await live.getByText(en.not_published_c65200).waitFor();
    await live.getByText(en.organiser_private_help).waitFor();
    await live.getByRole('checkbox', { name: en.competition_test }).check();
    await live.getByRole('button', { name: en.publish_live_results_502ee6 }).click();
    await live.getByText(en.published_2ef42e, { exact: true }).waitFor();
    const link = live.getByRole('link', { name: /^Varnel\/live\/.+/ });
    assert.match(await link.getAttribute('href'), /\/live\/[a-z0-9-]+$/);
    assert.ok(await live.getByRole('checkbox', { name: en.competition_test }).isChecked(), 'ticked from the competition');
    await live.getByRole('button', { name: en.competition_save_visibility }).waitFor();

    await page.goto(new URL('/competitions', page.url()).href);
    const card = main.getByRole('article').filter({ has: page.getByRole('link', { name: 'Winter Open' }) });
    await card.getByText(`${en.published_2ef42e} · ${en.competition_test}`).waitFor();
    await card.getByRole('link', { name: 'Winter Open' }).click();

    await live.getByRole('button', { name: en.stop_publishing_076347 }).click();
    await live.getByRole('button', { name: en.publish_live_results_502ee6 }).waitFor();
  });

  test('organisers are invited, warned of a mistyped address, and taken off', async () => {
    const organisers = main.locator('#organisers');
    await organisers.getByText('ada@example.org').waitFor();
    await organisers.getByLabel(en.add_an_organiser_eeb424).fill('bob@gmial.com');
    await organisers.getByRole('button', { name: en.add_them_aa43c4 }).click();
    await main.getByRole('status').getByText(en.they_can_now_bcc783).waitFor();
    const bob = organisers.getByRole('listitem').filter({ hasText: 'bob@gmial.com' });
    await bob.getByText(en.not_signed_in_797c5b).waitFor();
    await bob.getByText(text('did_you_mean_d84abc', { value1: 'bob@gmail.com' })).waitFor();
    assert.equal(await organisers.getByLabel(en.add_an_organiser_eeb424).inputValue(), '', 'the form starts again');
    await snapshot(page, 'competition-organisers', organisers);

    await organisers.getByRole('button', { name: text('take_off_value1_4671f3', { value1: 'bob@gmial.com' }) }).click();
    await main.getByRole('status').getByText(en.taken_off_d0dfd6).waitFor();
    await bob.waitFor({ state: 'detached' });
  });

  test('referees and desk people are added with their club and taken off', async () => {
    const referees = main.locator('#referees');
    assert.match(await referees.getByRole('link', { name: en.the_referees_page_bb5cf5 }).getAttribute('href'), new RegExp(`/referee/${id}$`));
    assert.match(await referees.getByRole('link', { name: en.desk_page }).getAttribute('href'), new RegExp(`/referee/${id}\\?desk$`));
    assert.equal(await referees.getByRole('link', { name: en.scoring_machines }).getAttribute('href'), `/competitions/${id}/machines`);

    await referees.getByLabel(en.add_a_referee_2e99b7).fill('rita@example.org');
    await referees.getByLabel(en.their_club_d84038).fill('Salle Rameau');
    await referees.getByRole('button', { name: en.add_this_referee_ecd05d }).click();
    await main.getByRole('status').getByText(en.theyre_now_a_6d7993).waitFor();
    await referees.getByRole('listitem').filter({ hasText: 'rita@example.org, Salle Rameau' }).waitFor();

    await referees.getByLabel(en.add_a_referee_2e99b7).fill('dora@example.org');
    await referees.getByRole('checkbox', { name: en.desk_checkbox }).check();
    await referees.getByRole('button', { name: en.add_this_referee_ecd05d }).click();
    await main.getByRole('status').getByText(en.desk_added).waitFor();
    await referees.getByRole('listitem').filter({ hasText: `dora@example.org · ${en.desk_marker}` }).waitFor();
    await snapshot(page, 'competition-referees', referees);

    await referees.getByRole('button', { name: text('take_off_referee_9fd999', { value1: 'dora@example.org' }) }).click();
    await main.getByRole('status').getByText(en.taken_off_d0dfd6).waitFor();
    await referees.getByRole('listitem').filter({ hasText: 'dora@example.org' }).waitFor({ state: 'detached' });
  });

  test('a referee finds the competition under “Where you’re refereeing”', async () => {
    await page.getByRole('button', { name: en.sign_out_48f0d3 }).click();
    await page.getByRole('dialog', { name: en.sign_out_question }).getByRole('button', { name: en.sign_out_48f0d3 }).click();
    await page.getByRole('button', { name: en.local_sign_in }).first().click();
    await signInThroughPanel(page, 'rita@example.org', 'Rita Ross');
    await main.getByText(en.you_havent_set_accb50).waitFor();
    await main.getByRole('heading', { name: en.where_youre_refereeing_200612 }).waitFor();
    const link = main.getByRole('link', { name: 'Winter Open' });
    assert.match(await link.getAttribute('href'), new RegExp(`^https?://[^/]+/referee/${id}$`));
    assert.equal(await link.getAttribute('target'), '_blank');
    await snapshot(page, 'competitions-refereeing');
  });
});
