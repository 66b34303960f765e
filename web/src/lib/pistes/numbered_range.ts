// The "add numbered pistes" fields: what they propose, and the range text an Add appends. Reading
// the range into names is left to the services' own rule (the `pistes_read` command).

// The largest field value: pistes are numbered with up to three digits.
export const highestPisteNumber = 999;

const plainNumber = /^\d+$/;

export interface RangeProposal {
  from: number;
  to: number;
}

/** After pistes 1 to 8 the fields propose 9 to 16; with no numbered piste, 1 to 12. */
export function proposedRange(pistes: readonly string[]): RangeProposal {
  let highest = 0;
  for (const name of pistes) {
    if (plainNumber.test(name)) highest = Math.max(highest, Number(name));
  }
  const from = highest + 1;
  return { from, to: from === 1 ? 12 : Math.min(highestPisteNumber, from + 7) };
}

/** "9-16" for the fields 9 and 16 (whole parts taken); null when a field holds no number. Whether
 * the range can be added (its order, its width) is the host's rule, which says why not. */
export function rangeText(from: string | number, to: string | number): string | null {
  const first = Math.trunc(Number(from));
  const last = Math.trunc(Number(to));
  if (String(from).trim() === '' || String(to).trim() === '') return null;
  if (!Number.isFinite(first) || !Number.isFinite(last) || first < 0 || last < 0) return null;
  return `${first}-${last}`;
}
