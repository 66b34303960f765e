// The entries tab signed in against the suite's `varnel-service`: names kept off the published
// pages, one fencer at a time and all at once.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { signInThroughBridge } from './bridge_support.mjs';
import { addFencers, en, eventPath, newEvent, openStore, text } from './event_frame_support.mjs';
import { snapshot, startBrowser } from './shell_support.mjs';

describe('names kept off the published pages', () => {
  let browser;
  let page;
  let main;

  before(async () => {
    browser = await startBrowser();
    page = await browser.open('competitions');
    await signInThroughBridge(page, 'ada@example.org', 'Ada Lovelace');
    const ids = await newEvent(page, { name: 'Names Open' });
    await addFencers(page, await openStore(page, ids.competition), ids.event, 3);
    await page.goto(new URL(eventPath(ids), page.url()).href);
    main = page.getByRole('main');
    await main.locator('#entry-family:enabled').waitFor();
  });

  after(() => browser?.browser.close());

  const notPublished = () => main.locator('table.entries').getByText(en.name_not_published_c841d3, { exact: true });
  const link = (key) => main.getByRole('button', { name: en[key] });

  test('one name withheld through the form, then every name, then every name published again', async () => {
    await main.getByRole('button', { name: text('change_value1_a6091e', { value1: 'Alex FENCER 002' }) }).click();
    await main.getByRole('checkbox', { name: en.keep_their_name_ec9a9b }).check();
    await main.getByRole('button', { name: en.save_the_change_d4566a }).click();
    await notPublished().waitFor();
    assert.equal(await notPublished().count(), 1);

    await link('names_hide_all').click();
    await link('names_show_all').waitFor();
    assert.equal(await notPublished().count(), 3);
    assert.equal(await link('names_hide_all').count(), 0);
    await snapshot(page, 'event-entries-names-hidden');

    await link('names_show_all').click();
    await link('names_hide_all').waitFor();
    assert.equal(await notPublished().count(), 0);
  });
});
