// What the format tab shows of the host's `format` part: texts, choices and the values its
// controls hold. The host decides every rule (what is offered, what is locked, what a choice
// does to the other settings); this only words what it was given.

import type { Translator } from '$lib/i18n';
import type { FormatItem, FormatPart, RoundKind } from '../event_contract';
import { say } from '../message';

// Names are written for the middle of a sentence ("Move round 1, pools up"); as a card's
// heading they start with a capital.
export function headingOf(tr: Translator, item: FormatItem): string {
  const name = say(tr, item.name);
  return name.charAt(0).toLocaleUpperCase(tr.locale) + name.slice(1);
}

// The part's value as held in the page's parts, or null while it has not come yet.
export function formatPartOf(parts: Record<string, unknown>): FormatPart | null {
  const value = parts.format;
  if (typeof value !== 'object' || value === null) return null;
  return Array.isArray((value as FormatPart).items) ? (value as FormatPart) : null;
}

export interface InsertButton {
  kind: RoundKind;
  text: string;
  name: string; // the accessible name
}

// `where`: before the first item, after an item (a connector), or at the end of the list.
export type InsertPlace =
  | { where: 'before'; name: string }
  | { where: 'after'; name: string; poolsNumber: number }
  | { where: 'end' };

export function insertButton(tr: Translator, kind: RoundKind, place: InsertPlace): InsertButton {
  if (place.where === 'end') {
    const text = kind === 'pools' ? tr.t('add_a_round_b51619') : tr.t('add_a_direct_71fd47');
    return { kind, text, name: text };
  }
  const value1 = place.name;
  if (kind === 'cut') {
    const poolsNumber = place.where === 'after' ? place.poolsNumber : 0;
    return { kind, text: `+ ${tr.t('add_a_cut_c5e21c')}`, name: tr.t('add_a_cut_c8a1bb', { value1: poolsNumber }) };
  }
  const before = place.where === 'before';
  if (kind === 'pools') {
    return {
      kind,
      text: tr.t('format_insert_pools'),
      name: tr.t(before ? 'format_insert_pools_before' : 'format_insert_pools_after', { value1 }),
    };
  }
  return {
    kind,
    text: tr.t('format_insert_de'),
    name: tr.t(before ? 'format_insert_de_before' : 'format_insert_de_after', { value1 }),
  };
}

// How many pools rounds stand at or before position `at`: the number a cut after it is named by.
export function poolsNumberAt(items: readonly FormatItem[], at: number): number {
  return items.slice(0, at + 1).filter((item) => item.kind === 'pools').length;
}

export interface Choice {
  value: string; // the option's value: '' for none, else the number
  text: string;
}

export const choiceValue = (value: number | null | undefined): string =>
  typeof value === 'number' ? String(value) : '';

export const choiceNumber = (value: string): number | null => (value === '' ? null : Number(value));

export function stopChoices(tr: Translator, sizes: readonly (number | null)[]): Choice[] {
  return sizes.map((size) => ({
    value: choiceValue(size),
    text: size === null ? tr.t('de_stop_final') : tr.t('de_stop_at', { value1: size }),
  }));
}

export function repechageChoices(tr: Translator, tables: readonly (number | null)[]): Choice[] {
  return tables.map((table) => ({
    value: choiceValue(table),
    text: table === null ? tr.t('de_repechage_none') : tr.t('de_repechage_from', { value1: table }),
  }));
}

export function placementChoices(tr: Translator, froms: readonly (number | null)[]): Choice[] {
  return froms.map((from) => ({
    value: choiceValue(from),
    text:
      from === null
        ? tr.t('de_placement_none')
        : from === 4
          ? tr.t('de_placement_4')
          : tr.t('de_placement_from', { value1: from }),
  }));
}

const numberField = (round: Record<string, unknown>, field: string): number | null => {
  const value = round[field];
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
};

// What the direct elimination's selects show of its stored round. A third-place bout without a
// placement is the placement from 4.
export function deSettings(round: Record<string, unknown>): { stop: string; repechage: string; placement: string } {
  const placement = numberField(round, 'placement') ?? (round.third === true ? 4 : null);
  return {
    stop: choiceValue(numberField(round, 'to')),
    repechage: choiceValue(numberField(round, 'repechage')),
    placement: choiceValue(placement),
  };
}

// The texts the number fields show: an empty cut field stands for "all" (its placeholder).
export function fieldText(round: Record<string, unknown>, field: 'hits' | 'keep' | 'exempt'): string {
  const value = numberField(round, field);
  if (field === 'exempt') return value === null || value <= 0 ? '' : String(value);
  return value === null ? '' : String(value);
}

export const exemptSet = (round: Record<string, unknown>): boolean => (numberField(round, 'exempt') ?? 0) > 0;

export const isChecked = (round: Record<string, unknown>, field: 'wheelchair' | 'alone'): boolean =>
  round[field] === true;
