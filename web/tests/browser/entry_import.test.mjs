// The entries tab's import panel against `varnel --serve`: a spreadsheet's CSV chosen, an FIE XML
// file in ISO-8859-1 dropped, a list pasted and its columns corrected, a doubtful entry answered
// both ways, and the same file imported again changing nothing. The files are those the import's
// own tests read, in the layouts real software writes.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';
import { en, eventPath, newEvent, plural, text } from './event_frame_support.mjs';
import { snapshot, startBrowser } from './shell_support.mjs';

const files = join(dirname(fileURLToPath(import.meta.url)), '../../../tests/core/entry_import/files');
const spreadsheet = join(files, 'spreadsheet_bom.csv');
const latin1 = join(files, 'fie_tireurs_latin1.xml');

let browser;
let page;
let main;

before(async () => {
  browser = await startBrowser();
  page = await browser.open('competitions');
  const ids = await newEvent(page, { name: 'Import Open', weapon: 'foil', gender: 'women' });
  await page.goto(new URL(eventPath(ids), page.url()).href);
  main = page.getByRole('main');
  await main.locator('#entry-family:enabled').waitFor();
});

after(() => browser?.browser.close());

const panel = () => main.locator('section.import-panel');
const fileInput = () => panel().getByLabel(en.or_bring_them_566355);
const previewLine = () => panel().locator('.preview-line');
const submitButton = () => panel().getByRole('button', { name: /^Import \d+ fencers?$/ });
const message = () => panel().locator('.import-message');
const rows = () => main.locator('table.entries tbody tr');
const familyNames = async () => (await main.locator('table.entries tbody tr .family').allInnerTexts()).sort();

// Unfolds the panel once fencers are entered (it is a disclosure from then on).
async function unfold() {
  const details = panel().locator('details');
  if ((await details.count()) > 0 && !(await details.evaluate((element) => element.open))) {
    await details.locator('summary').click();
  }
}

async function paste(list) {
  await unfold();
  await panel().getByRole('tab', { name: en.import_mode_paste }).click();
  await panel().getByLabel(en.one_fencer_on_24408e).fill(list);
}

describe('importing fencers', () => {
  test('a CSV file chosen: previewed with its columns, imported with every name intact', async () => {
    assert.equal(await panel().getByRole('heading', { name: en.import_heading }).count(), 1);
    await fileInput().setInputFiles(spreadsheet);
    await previewLine().getByText('spreadsheet_bom.csv · CSV · 3 fencers (3 new)').waitFor();
    const roles = panel().locator('select.role');
    assert.deepEqual(await roles.evaluateAll((selects) => selects.map((select) => select.value)), ['family', 'given', 'club', 'rank']);
    assert.deepEqual(await panel().locator('.heading').allInnerTexts(), ['Surname', 'First name', 'Club', 'Rank']);
    await submitButton().click();
    await message().getByText(`${plural('added_value1_value2_102125_plural', 3, { value1: 3 })}.`).waitFor();
    assert.deepEqual(await familyNames(), ['DE LA CRUZ', 'MÜLLER', 'OKAFOR']);
    const cruz = rows().filter({ hasText: 'DE LA CRUZ' });
    assert.match(await cruz.innerText(), /Club de esgrima "La Espada"; Madrid/);
    await snapshot(page, 'entry-import-csv');
  });

  test('the same file again changes nothing', async () => {
    await unfold();
    await fileInput().setInputFiles(spreadsheet);
    await previewLine().getByText('(3 unchanged)', { exact: false }).waitFor();
    await submitButton().click();
    await message().getByText(/^Added 0 fencers; 3 already entered \(.+\)\.$/).waitFor();
    assert.equal(await rows().count(), 3);
  });

  test('an FIE XML file in ISO-8859-1 dropped: accents arrive, the other event is pointed out', async () => {
    await unfold();
    await panel().getByRole('tab', { name: en.import_mode_file }).click();
    const bytes = [...readFileSync(latin1)];
    await panel()
      .getByRole('group', { name: en.bring_in_a_6cb7e2 })
      .evaluate((zone, data) => {
        const transfer = new DataTransfer();
        transfer.items.add(new File([new Uint8Array(data)], 'tireurs.xml', { type: 'text/xml' }));
        zone.dispatchEvent(new DragEvent('dragenter', { dataTransfer: transfer, bubbles: true }));
        zone.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true }));
      }, bytes);
    await previewLine().getByText('tireurs.xml · FIE XML · 4 fencers (4 new)').waitFor();
    // A women's foil event; the file is for women's épée.
    await panel().getByRole('alert').getByText('This file says it’s for women’s épée.', { exact: false }).waitFor();
    assert.deepEqual(await panel().locator('table.import-rows tbody tr td:first-child').allInnerTexts(), [
      'MÜLLER', 'D\'ALEMBERT', 'NÚÑEZ', 'FRANÇOIS',
    ]);
    await submitButton().click();
    await message().getByText('Added 4 fencers.').waitFor();
    assert.ok((await familyNames()).includes('FRANÇOIS'));
    assert.match(await rows().filter({ hasText: 'ALEMBERT' }).innerText(), /Hélène/);
  });

  test('a pasted list with its columns corrected and its headings box changed', async () => {
    await paste('Fencer,Team,Points\nPat Lee,Salle Z,5\nKim Roe,Salle Y,6\n');
    await previewLine().getByText('CSV · 2 fencers (2 new)').waitFor();
    const second = panel().getByLabel(text('import_col_mapping', { value1: 2 }));
    assert.equal(await second.inputValue(), '');
    // Without headings the heading row is read as a fencer.
    await panel().getByLabel(en.import_headed).uncheck();
    await previewLine().getByText('CSV · 3 fencers (3 new)').waitFor();
    await panel().getByLabel(en.import_headed).check();
    await previewLine().getByText('CSV · 2 fencers (2 new)').waitFor();
    await second.selectOption('club');
    await panel().getByLabel(text('import_col_mapping', { value1: 1 })).selectOption('');
    await panel().getByText(en.import_no_name_warn).waitFor();
    assert.ok(await submitButton().isDisabled());
    await panel().getByLabel(text('import_col_mapping', { value1: 1 })).selectOption('name');
    await submitButton().click();
    await message().getByText('Added 2 fencers.').waitFor();
    assert.match(await rows().filter({ hasText: 'LEE' }).innerText(), /Salle Z/);
  });

  test('a doubtful entry is asked about: yes changes the fencer, no adds another', async () => {
    await paste('Ada Okafor, Other Club');
    await previewLine().getByText('1 fencer (1 to check)', { exact: false }).waitFor();
    await submitButton().click();
    await message().getByText('Added 0 fencers. 1 to check below.').waitFor();
    const question = panel().getByRole('alert').filter({ hasText: 'The same fencer?' });
    assert.match(await question.innerText(), /Ada Okafor is already entered \(Salle Paul, ranked 3\), and the list has one of that name too \(Other Club\)/);
    await question.getByRole('button', { name: text('yes_change_value1_1a1434', { value1: 'Ada Okafor' }) }).click();
    await question.waitFor({ state: 'detached' });
    await rows().filter({ hasText: 'OKAFOR' }).filter({ hasText: 'Other Club' }).waitFor();

    await paste('Ada Okafor, Third Club');
    await submitButton().click();
    await panel().getByRole('button', { name: text('no_add_another_24c362', { value1: 'Ada Okafor' }) }).click();
    await rows().filter({ hasText: 'Third Club' }).waitFor();
    assert.equal(await rows().filter({ hasText: 'OKAFOR' }).count(), 2);
    await snapshot(page, 'entry-import-doubtful');
  });
});
