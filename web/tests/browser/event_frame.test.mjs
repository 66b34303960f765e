// The event page's frame signed out, against the device's own service: the way in from the
// competition page, the tabs and which one an address opens, undo, the next-step hint, the
// removed-event notice, Enter in a stage's number boxes, the page in French, and how long a tick
// takes to show on a 300-fencer event.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { bridge } from './bridge_support.mjs';
import {
  act,
  addEvent,
  addFencers,
  currentTab,
  en,
  eventPath,
  newEvent,
  openStore,
  partsOf,
  plural,
  statusLine,
  tabBar,
  text,
} from './event_frame_support.mjs';
import { catalogue, snapshot, startBrowser, submit } from './shell_support.mjs';

let browser;
let setup;
let handle;
let ids;
let fencers;

before(async () => {
  browser = await startBrowser();
  setup = await browser.open('competitions');
  ids = await newEvent(setup);
  handle = await openStore(setup, ids.competition);
  fencers = await addFencers(setup, handle, ids.event, 30);
  await act(setup, handle, ids.event, { act: 'rounds_preset', preset: 'two_pools' });
});
after(async () => {
  await browser?.close();
});

const mainOf = (page) => page.getByRole('main');
const hereBox = (page, number) => mainOf(page).getByRole('checkbox', { name: text('value1_is_here_5c4f35', { value1: `Alex FENCER ${String(number).padStart(3, '0')}` }) });
const undoButton = (page) => statusLine(page).getByRole('button');
const tabLabels = (page) => tabBar(page).getByRole('link').allInnerTexts();
// The tabs' sections shown on screen, by their headings' ids (the tab ids).
const shownSections = (page) =>
  page.evaluate(() => {
    const tabs = [...document.querySelectorAll('main nav.browse-tabs a')].map((link) => link.hash.slice(1));
    return [...document.querySelectorAll('main section[aria-labelledby]')]
      .filter((section) => tabs.includes(section.getAttribute('aria-labelledby')) && section.checkVisibility())
      .map((section) => section.getAttribute('aria-labelledby'));
  });

// Where a tab's heading is against the sticky bar once the browser has scrolled to it: it must
// show below the bar, not behind it, and within the window; the bar's tabs are not behind the
// program's own top bar either.
async function headingUnderBar(page, id) {
  await page.waitForFunction(() => document.querySelector('main .bar') !== null);
  const [heading, bar, height, tabsShown] = await page.evaluate((target) => {
    const top = document.getElementById(target).getBoundingClientRect().top;
    const link = document.querySelector('main nav.browse-tabs a');
    const place = link.getBoundingClientRect();
    const seen = document.elementFromPoint(place.left + place.width / 2, place.top + place.height / 2)?.closest('a') === link;
    return [top, document.querySelector('main .bar').getBoundingClientRect().bottom, window.innerHeight, seen];
  }, id);
  assert.ok(tabsShown, 'the tabs are covered');
  assert.ok(heading >= bar - 1, `the heading of ${id} at ${heading} is behind the bar that ends at ${bar}`);
  assert.ok(heading < height, `the heading of ${id} at ${heading} is below the window`);
}

// A page opened at `path`, once its store is open (the status line no longer says it is opening).
async function opened(path, options) {
  const page = await browser.open(path, options);
  await storeOpen(page);
  return page;
}

async function storeOpen(page) {
  await statusLine(page).waitFor({ state: 'attached' });
  await page.waitForFunction(() => !document.querySelector('main p.status')?.textContent.includes('…'));
}

describe('one event of thirty fencers, two rounds of pools', () => {
  test('the competition page’s event row leads to the event page, titled by the event and its competition', async () => {
    const page = await browser.open(`competitions/${ids.competition}`);
    await mainOf(page).getByRole('link', { name: 'Senior Men’s Foil' }).click();
    await page.waitForURL((url) => url.pathname === `/${eventPath(ids)}`);
    await mainOf(page).getByRole('heading', { level: 1, name: 'Senior Men’s Foil' }).waitFor();
    assert.equal(await page.title(), 'Senior Men’s Foil · Winter Open');

    await tabBar(page).getByRole('link', { name: text('round_value1_e7071d', { value1: 2 }) }).waitFor();
    assert.deepEqual(await tabLabels(page), [en.fencers_7be305, en.format_2f3436, text('round_value1_e7071d', { value1: 1 }), text('round_value1_e7071d', { value1: 2 })]);
    assert.equal(await currentTab(page), 'entries');
    assert.deepEqual(await shownSections(page), ['entries']);
    // Signed out, nothing is sent anywhere: the line stays empty and calm while idle.
    await storeOpen(page);
    assert.equal((await statusLine(page).innerText()).trim(), '');
    assert.equal(await statusLine(page).getAttribute('class').then((classes) => classes.includes('unsent')), false);
    await snapshot(page, 'event-frame');
    await page.close();
  });

  test('an address that names no event of the competition shows the notice', async () => {
    const page = await browser.open(`competitions/${ids.competition}/events/0f8fad5b-d9cb-469f-a165-70867728950e`);
    await mainOf(page).getByRole('alert').getByText(en.local_not_here).waitFor();
    await page.close();
  });

  test('three check-ins are undone newest first, and an undo is never itself undone', async () => {
    const page = await opened(eventPath(ids));
    for (const number of [1, 2, 3]) {
      await hereBox(page, number).check();
      await undoButton(page).getByText(text('undo_value1_77c6d6', { value1: plural('undo_check_in', 1) })).waitFor();
    }
    await snapshot(page, 'event-frame-undo');
    // Signed out the device keeps its entries to itself: nothing to warn about.
    assert.equal((await statusLine(page).getAttribute('class')).includes('unsent'), false);
    for (const number of [3, 2, 1]) {
      await undoButton(page).click();
      await page.waitForFunction((box) => !box.checked, await hereBox(page, number).elementHandle());
      for (const still of [1, 2, 3].filter((other) => other < number)) assert.ok(await hereBox(page, still).isChecked(), `fencer ${still} still here`);
    }
    await undoButton(page).waitFor({ state: 'detached' });
    // Undoing wrote back "no fact", not "not here": nobody is present any more.
    const listed = (await partsOf(page, handle, ids.event)).fencers.fencers;
    assert.equal(listed.filter((fencer) => fencer.present).length, 0);
    await page.close();
  });

  test('the next-step hint leads to the round to draw, and is not offered on the tab it leads to', async () => {
    await act(setup, handle, ids.event, { act: 'everyone_here' });
    const page = await opened(eventPath(ids));
    const hint = mainOf(page).locator('p.next');
    await hint.getByText(text('next_draw', { value1: 30 })).waitFor();
    assert.match(await hint.innerText(), new RegExp(`^${en.next_label}`));
    // Someone is here, so the cards tab comes.
    assert.ok((await tabLabels(page)).includes(en.cards_a52fcb));
    await mainOf(page).locator('table.entries tbody tr').last().scrollIntoViewIfNeeded();
    await hint.getByRole('link', { name: `${text('round_value1_e7071d', { value1: 1 })} →` }).click();
    assert.equal(await currentTab(page), 'pools');
    assert.deepEqual(await shownSections(page), ['pools']);
    await headingUnderBar(page, 'pools');
    await hint.getByText(text('next_draw', { value1: 30 })).waitFor();
    assert.equal(await hint.getByRole('link').count(), 0);
    await page.close();
  });

  test('a reload opens the tab the address names, and falls back to the default for any other hash', async () => {
    for (const [hash, tab] of [
      ['#ranking-2', 'pools-2'],
      ['#ranking', 'pools'],
      ['#format', 'format'],
      ['#settle', 'entries'],
      ['#elimination', 'entries'],
    ]) {
      const page = await opened(`${eventPath(ids)}${hash}`);
      assert.equal(await currentTab(page), tab, hash);
      assert.deepEqual(await shownSections(page), [tab], hash);
      await page.close();
    }
  });

  test('a tab chosen by a click stays chosen, its section alone shown, its heading under the sticky bar', async () => {
    // A low window, scrolled down the list: the browser has to scroll to the tab's heading.
    const page = await opened(eventPath(ids), { viewport: { width: 1280, height: 520 } });
    await mainOf(page).locator('table.entries tbody tr').last().scrollIntoViewIfNeeded();
    await tabBar(page).getByRole('link', { name: en.format_2f3436 }).click();
    assert.equal(await currentTab(page), 'format');
    assert.deepEqual(await shownSections(page), ['format']);
    assert.equal(new URL(page.url()).hash, '#format');
    await headingUnderBar(page, 'format');
    await page.close();
  });

  test('Enter in a stage’s number box goes to the next box of that stage, and stays on the last', async () => {
    const page = await opened(`${eventPath(ids)}#pools`);
    // The section is drawn once the view's parts are in, which may be after the status line.
    await page.locator('section[aria-labelledby="pools"]').waitFor();
    // The pools screen comes later: three score boxes, one of them disabled, stand in for it.
    await page.evaluate(() => {
      const section = document.querySelector('section[aria-labelledby="pools"]');
      const form = document.createElement('form');
      form.innerHTML = ['a', 'b', 'c', 'd'].map((name) => `<input type="number" name="${name}" aria-label="${name}">`).join('');
      form.querySelector('[name="b"]').disabled = true;
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        document.body.dataset.submitted = 'yes';
      });
      section.append(form);
    });
    const box = (name) => page.getByRole('spinbutton', { name, exact: true });
    await box('a').press('Enter');
    assert.equal(await box('c').evaluate((input) => input === document.activeElement), true, 'the disabled box is passed over');
    await box('c').press('Enter');
    await box('d').press('Enter');
    assert.equal(await box('d').evaluate((input) => input === document.activeElement), true, 'the last box keeps the focus');
    assert.equal(await page.evaluate(() => document.body.dataset.submitted ?? 'no'), 'no', 'nothing was submitted');
    await page.close();
  });

  test('the page speaks French in a French browser', async () => {
    const fr = catalogue('fr');
    const page = await opened(eventPath(ids), { locale: 'fr-FR' });
    const title = await mainOf(page).getByRole('heading', { level: 1 }).innerText();
    assert.notEqual(title, 'Senior Men’s Foil');
    assert.equal(await page.title(), `${title} · Winter Open`);
    assert.deepEqual(await tabBar(page, fr).getByRole('link').allInnerTexts(), [
      fr.fencers_7be305,
      fr.format_2f3436,
      text('round_value1_e7071d', { value1: 1 }, fr),
      text('round_value1_e7071d', { value1: 2 }, fr),
      fr.cards_a52fcb,
    ]);
    await mainOf(page).locator('p.next').getByText(fr.next_label).waitFor();
    await mainOf(page).locator('p.next').getByText(text('next_draw', { value1: 30 }, fr)).waitFor();
    await snapshot(page, 'event-frame-fr');
    await page.close();
  });

  test('leaving while a change is being stored asks first, and not once it is stored', async () => {
    const page = await opened(eventPath(ids));
    // The tick's act is sent in the same task as the click, so the page is leaving mid-write.
    const asks = (box) =>
      page.evaluate((input) => {
        input?.click();
        const leaving = new Event('beforeunload', { cancelable: true });
        window.dispatchEvent(leaving);
        return leaving.defaultPrevented;
      }, box);
    assert.equal(await asks(await hereBox(page, 5).elementHandle()), true, 'asked while the write is in flight');
    await page.waitForFunction(() => !document.querySelector('main p.status')?.textContent.includes('…'));
    assert.equal(await asks(null), false, 'not asked once stored');
    await page.close();
  });

  test('a change refused because another window changed the event first is shown, not called a failed save', async () => {
    const page = await opened(eventPath(ids));
    const box = hereBox(page, 30);
    await box.waitFor();
    // Taken off through another handle on the store: this page does not know yet.
    await act(setup, handle, ids.event, { act: 'fencer_remove', fencer: fencers[29] });
    await box.click();
    await box.waitFor({ state: 'detached' });
    assert.doesNotMatch(await statusLine(page).innerText(), new RegExp(en.this_laptop_couldnt_3f25c8));
    assert.equal((await statusLine(page).getAttribute('class')).includes('unsent'), false);
    await page.close();
  });
});

test('the results move above the tabs once they are final', async () => {
  // Three fencers through one pool and a tableau of four. The acts that draw and score are still
  // to come, so the facts are written to the store as they would write them; the stronger (the
  // earlier entered) wins every bout.
  const event = await addEvent(setup, ids.competition, { weapon: 'sabre', gender: 'women', category: 'Senior' });
  const entered = await addFencers(setup, handle, event, 3, { from: 201 });
  const stronger = (a, b) => (entered.indexOf(a) < entered.indexOf(b) ? 0 : 1);
  const key = (rest) => `event/${event}/${rest}`;
  const write = (batch) => bridge(setup, 'store_write', { handle, batch });
  const stage = async (id) => (await partsOf(setup, handle, event))[`stage/${id}`];
  await write([
    { key: key('rounds'), value: [{ kind: 'pools', hits: 5 }, { kind: 'de', hits: 15, third: false }] },
    ...entered.map((fencer) => ({ key: key(`present/${fencer}`), value: true })),
    { key: key('pools'), value: { id: 'd1', sizes: [3], order: entered } },
  ]);
  await write(
    (await stage('pools')).pools.pools[0].bouts.map((bout) => {
      const [a, b] = bout.key.split('/').at(-1).split(':');
      const winner = stronger(a, b);
      return { key: bout.key, value: { hits: winner === 0 ? [5, 1] : [1, 5], winner } };
    }),
  );
  await write([{ key: key('tableau'), value: { id: 't1', pools: 'd1', seeds: entered, third: false } }]);
  // Where the results block stands against the tabs' sections: "above", "below", or "none".
  const resultsPlace = (page) =>
    page.evaluate(() => {
      const results = document.querySelector('main section.results');
      if (!results) return 'none';
      const sections = document.querySelector('main .sections');
      return results.compareDocumentPosition(sections) & Node.DOCUMENT_POSITION_FOLLOWING ? 'above' : 'below';
    });
  const page = await opened(eventPath({ competition: ids.competition, event }));
  assert.notEqual((await partsOf(setup, handle, event)).results.results?.final, true);
  assert.notEqual(await resultsPlace(page), 'above');

  for (let round = 0; round < 2; round += 1) {
    const bouts = (await stage('elimination')).tableau.tables.flatMap((table) => table.bouts);
    const ready = bouts.filter((bout) => bout.top && bout.bottom && bout.winner === null);
    await write(
      ready.map((bout) => {
        const winner = stronger(bout.top.id, bout.bottom.id);
        return {
          key: key(bout.place),
          value: { fencers: [bout.top.id, bout.bottom.id], hits: winner === 0 ? [15, 9] : [9, 15], winner },
        };
      }),
    );
  }
  assert.equal((await partsOf(setup, handle, event)).results.results?.final, true, 'the written bouts end the event');
  await page.reload();
  await storeOpen(page);
  await page.waitForFunction(() => document.querySelector('main section.results') !== null);
  assert.equal(await resultsPlace(page), 'above');
  // Shown whichever tab is open.
  assert.equal(await mainOf(page).getByRole('heading', { level: 2, name: en.results_219c4a }).isVisible(), true);
  await snapshot(page, 'event-frame-final');
  await page.close();
});

test('a second direct elimination opens from the address of one of its tables', async () => {
  const event = await addEvent(setup, ids.competition, { weapon: 'epee', gender: 'women', category: 'Senior' });
  // 32 fencers in a first direct elimination that stops at 16: it has bouts to fence, so it stays
  // the default tab.
  const seeds = await addFencers(setup, handle, event, 32);
  await act(setup, handle, event, { act: 'everyone_here' });
  await act(setup, handle, event, { act: 'rounds_preset', preset: 'de_only' });
  await act(setup, handle, event, { act: 'round_insert', at: 0, kind: 'de' });
  // The tableau screen comes later: the first tableau is written as the screen would write it.
  await bridge(setup, 'store_write', { handle, batch: [{ key: `event/${event}/tableau`, value: { id: 'a1b2c3d4', pools: '', seeds } }] });

  const path = eventPath({ competition: ids.competition, event });
  for (const [hash, tab] of [
    ['#de-2-main-16', 'elimination-2'],
    ['#de-main-16', 'elimination'],
    // no hash: the last stage drawn
    ['', 'elimination'],
  ]) {
    const page = await opened(`${path}${hash}`);
    assert.deepEqual(await tabLabels(page), [
      en.fencers_7be305,
      en.format_2f3436,
      text('de_round_name', { value1: 1 }),
      text('de_round_name', { value1: 2 }),
      en.cards_a52fcb,
    ]);
    assert.equal(await currentTab(page), tab, `hash “${hash}”`);
    await page.close();
  }
});

test('an event taken off the competition says so and how to bring it back', async () => {
  const event = await addEvent(setup, ids.competition, { weapon: 'sabre', gender: 'men', category: 'Veteran' });
  const page = await opened(eventPath({ competition: ids.competition, event }));
  const removed = await submit(setup, `/competitions/${ids.competition}`, { action: 'remove', id: event });
  assert.ok(removed.ok, JSON.stringify(removed.answer));
  const notice = mainOf(page).getByRole('alert').filter({ hasText: en.this_event_has_054e23 });
  await notice.waitFor({ timeout: 10_000 });
  assert.equal(await notice.getByRole('link', { name: en.the_competitions_page_5f93bf }).getAttribute('href'), `/competitions/${ids.competition}`);
  assert.equal(await mainOf(page).locator('p.next').count(), 0, 'no next step for an event taken off');
  await snapshot(page, 'event-frame-removed');
  await page.close();
});

test('act → rendered on a 300-fencer event (median printed, not asserted)', async () => {
  const event = await addEvent(setup, ids.competition, { weapon: 'foil', gender: 'women', category: 'Senior' });
  await addFencers(setup, handle, event, 300);
  const page = await opened(eventPath({ competition: ids.competition, event }));
  const times = [];
  for (let number = 1; number <= 21; number += 1) {
    const box = await hereBox(page, number).elementHandle();
    times.push(
      await page.evaluate(async (input) => {
        const started = performance.now();
        input.click();
        // Rendered: the row is drawn as here from the parts the host answered, and the status
        // line no longer says it is saving.
        await new Promise((resolve) => {
          const check = () => {
            const status = document.querySelector('main p.status');
            if (input.closest('tr')?.classList.contains('here') && !status?.textContent.includes('…')) resolve();
            else requestAnimationFrame(check);
          };
          check();
        });
        return performance.now() - started;
      }, box),
    );
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`act → rendered, 300 fencers: median ${median.toFixed(1)} ms over ${times.length} ticks (fastest ${times[0].toFixed(1)}, slowest ${times.at(-1).toFixed(1)})`);
  await page.close();
});
