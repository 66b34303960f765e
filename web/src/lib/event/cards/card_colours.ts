// Card colours in their order, which is also the order of their labels in the catalogue.

import type { Translator } from '$lib/i18n';
import type { CardColour } from '../event_contract';

export const cardColours: readonly CardColour[] = ['yellow', 'red', 'black', 'p-yellow', 'p-red', 'p-black'];

// What may be noted: a P-yellow is never noted.
export const notableColours: readonly CardColour[] = cardColours.filter((colour) => colour !== 'p-yellow');
export const poolColours: readonly CardColour[] = ['yellow', 'red', 'black'];
export const tableauColours: readonly CardColour[] = ['yellow', 'red', 'black', 'p-red', 'p-black'];

export function colourLabel(tr: Translator, colour: CardColour): string {
  return tr.t(`card_colour_${cardColours.indexOf(colour)}`);
}

// "Take back Anna Rossi’s yellow card": the colour as a word inside a sentence.
export function takeBackName(tr: Translator, name: string, colour: CardColour): string {
  return tr.t('take_back_value1s_8fcce9', { value1: name, value2: colourLabel(tr, colour).toLocaleLowerCase(tr.locale) });
}
