// What the strip board works out about the strips it is given: which are shown, how they are laid
// out, and how each strip's two sides are drawn. Nothing here is about bouts: the host made the
// strips.
import type { StripRecord, StripSide } from '$lib/bridge';

export type StripLayout = '1' | '2' | '4' | '6' | '8' | 'many';

// The grid for this many strips: a few large cards, or as many columns as fit.
export function layoutFor(count: number): StripLayout {
  if (count <= 1) return '1';
  if (count === 2) return '2';
  if (count <= 4) return '4';
  if (count <= 6) return '6';
  if (count <= 8) return '8';
  return 'many';
}

// Piste names as the machines and the schedule may write them: "Red " and "red" are one piste.
export function samePiste(a: string, b: string): boolean {
  return a.trim().toLowerCase() === b.trim().toLowerCase();
}

// Every strip when nothing is selected, else those of the selected pistes, in the given order.
export function visibleStrips<T extends Pick<StripRecord, 'piste'>>(pistes: readonly T[], selected: readonly string[]): T[] {
  if (selected.length === 0) return [...pistes];
  return pistes.filter((strip) => selected.some((name) => samePiste(name, strip.piste)));
}

export function isSelected(selected: readonly string[], piste: string): boolean {
  return selected.some((name) => samePiste(name, piste));
}

// The selection with the piste added, or taken out when it was in.
export function toggled(selected: readonly string[], piste: string): string[] {
  return isSelected(selected, piste) ? selected.filter((name) => !samePiste(name, piste)) : [...selected, piste];
}

// The machine's penalty card code as its badge: "1" or "Y" yellow, "2" or "R" red, "3" or "B" black.
export function pcardBadge(pcard: string): string | null {
  switch (pcard.trim().toUpperCase()) {
    case '1':
    case 'Y':
      return 'P-Y';
    case '2':
    case 'R':
      return 'P-R';
    case '3':
    case 'B':
      return 'P-B';
    default:
      return null;
  }
}

export type Which = 'right' | 'left';

export interface DrawnSide {
  // The machine's name for the side, for the priority badge.
  which: Which;
  side: StripSide;
  // The colour follows the place on screen: the first column is red, the second green.
  colour: 'red' | 'green';
}

// The two columns of a strip: as the machine stands, its left fencer first; mirrored, its right.
export function sidesInOrder(item: Pick<StripRecord, 'left' | 'right'>, mirrored: boolean): [DrawnSide, DrawnSide] {
  const [first, second]: Which[] = mirrored ? ['right', 'left'] : ['left', 'right'];
  return [
    { which: first, side: item[first], colour: 'red' },
    { which: second, side: item[second], colour: 'green' },
  ];
}

// The machine gives priority as the side's letter: "R" the right fencer, "L" the left.
export function hasPriority(priority: string, which: Which): boolean {
  return (priority === 'R' && which === 'right') || (priority === 'L' && which === 'left');
}

// The clock as shown: the machine's, or on a lone large strip a placeholder keeping its place.
export function clockText(stopwatch: string, single: boolean): string {
  if (stopwatch !== '') return stopwatch;
  return single ? '—:—' : '';
}
