// The add/change form's typed texts and which fencer is being changed. The texts go to the host
// as typed; it reads them by the same rules as an imported list.

import type { FencerFields, ListedFencer } from '../event_contract';

export type TextField = 'family' | 'given' | 'club' | 'nation' | 'licence' | RankingField;
export type RankingField = 'rank' | 'second' | 'third' | 'fourth' | 'fifth';
export type Gender = '' | 'men' | 'women';

export interface FieldInfo {
  name: TextField;
  label: string; // catalogue key, also the placeholder when adding
  max: number;
}

export const personFields: readonly FieldInfo[] = [
  { name: 'family', label: 'ffe_family', max: 60 },
  { name: 'given', label: 'ffe_given', max: 60 },
  { name: 'club', label: 'club_72e81f', max: 100 },
  { name: 'nation', label: 'nation_114113', max: 3 },
  { name: 'licence', label: 'licence_field', max: 40 },
];

export const rankingFields: readonly FieldInfo[] = [
  { name: 'rank', label: 'ranking_2ef9d5', max: 6 },
  { name: 'second', label: 'ranking_second', max: 6 },
  { name: 'third', label: 'ranking_third', max: 6 },
  { name: 'fourth', label: 'ranking_fourth', max: 6 },
  { name: 'fifth', label: 'ranking_fifth', max: 6 },
];

// The ranking fields of the columns in use (at least the first).
export function rankingFieldsInUse(columns: number): readonly FieldInfo[] {
  return rankingFields.slice(0, Math.min(Math.max(Math.trunc(columns) || 1, 1), rankingFields.length));
}

const blank = (): Record<TextField, string> => ({
  family: '',
  given: '',
  club: '',
  nation: '',
  licence: '',
  rank: '',
  second: '',
  third: '',
  fourth: '',
  fifth: '',
});

const text = (value: unknown) => (typeof value === 'number' || typeof value === 'string' ? String(value) : '');

export class EntryDraft {
  values = $state(blank());
  gender = $state<Gender>('');
  withheld = $state(false);
  #changing = $state<ListedFencer | null>(null);

  // The fencer being changed, as listed when the change began.
  get changing(): ListedFencer | null {
    return this.#changing;
  }

  begin(fencer: ListedFencer): void {
    this.#changing = fencer;
    this.values = {
      family: fencer.family,
      given: fencer.given,
      club: fencer.club,
      nation: fencer.nation,
      licence: fencer.licence,
      rank: text(fencer.rank),
      second: text(fencer.second),
      third: text(fencer.third),
      fourth: text(fencer.fourth),
      fifth: text(fencer.fifth),
    };
    this.gender = fencer.gender ?? '';
    this.withheld = fencer.hidden === true;
  }

  // The fencer being changed is gone (removed here or on another device): back to adding, with
  // what was typed kept, so nothing is lost and it can be entered again as it stands.
  forget(): void {
    this.#changing = null;
  }

  // Back to adding, with an empty form.
  end(): void {
    this.#changing = null;
    this.values = blank();
    this.gender = '';
    this.withheld = false;
  }

  // A form with neither name yields no entry and is not sent.
  get empty(): boolean {
    return this.values.family.trim() === '' && this.values.given.trim() === '';
  }

  // What is sent: every text field shown, disabled ones included, as typed.
  fields(columns: number): FencerFields {
    const fields: FencerFields = {
      family: this.values.family,
      given: this.values.given,
      club: this.values.club,
      nation: this.values.nation,
      licence: this.values.licence,
      rank: this.values.rank,
    };
    for (const field of rankingFieldsInUse(columns).slice(1)) {
      fields[field.name as Exclude<RankingField, 'rank'>] = this.values[field.name];
    }
    if (this.gender !== '') fields.gender = this.gender;
    if (this.withheld) fields.hidden = true;
    return fields;
  }
}
