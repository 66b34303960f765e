// Places 1 to 3 are medals; everything else is a plain place.

export type Medal = 'gold' | 'silver' | 'bronze';

const medals: readonly Medal[] = ['gold', 'silver', 'bronze'];

export function medalOf(place: number | null | undefined): Medal | undefined {
  if (place === null || place === undefined || !Number.isInteger(place)) return undefined;
  return medals[place - 1];
}
