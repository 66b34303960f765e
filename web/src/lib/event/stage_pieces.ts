// A stage's largest members come as parts of their own, so that one typed score brings one pool
// rather than the whole round; in the stage they stand as references, `{ part: name }`. The
// sections read whole stages: the pieces are put back in place here.

import type { PartVersion } from './event_contract';

interface Reference {
  part: string;
}

const isReference = (value: unknown): value is Reference =>
  typeof value === 'object' && value !== null && typeof (value as Partial<Reference>).part === 'string';

const isPiece = (name: string): boolean => name.startsWith('stage/') && name.indexOf('/', 'stage/'.length) >= 0;

interface Assembled {
  // the stage's part and its pieces' parts as they were when it was put together
  from: (PartVersion | undefined)[];
  value: unknown;
}

// Puts stages back together, and hands out the same object for a stage whose part and pieces are
// the same objects as last time, so the sections of an unchanged stage are not drawn again.
export class WholeValues {
  #last = new Map<string, Assembled>();

  // Every part's value by name, each stage whole; a stage one of whose pieces is missing is left
  // out until it comes, rather than shown with a hole.
  of(parts: Record<string, PartVersion>): Record<string, unknown> {
    const values: Record<string, unknown> = {};
    const next = new Map<string, Assembled>();
    for (const [name, part] of Object.entries(parts)) {
      if (isPiece(name)) continue;
      if (!name.startsWith('stage/')) {
        values[name] = part.value;
        continue;
      }
      const from = [part, ...referencesOf(part.value).map((reference): PartVersion | undefined => parts[reference])];
      const last = this.#last.get(name);
      const same = last !== undefined && last.from.length === from.length && last.from.every((each, at) => each === from[at]);
      const complete = from.every((each) => each !== undefined);
      const assembled = same ? last : { from, value: complete ? wholeStage(part.value, parts) : undefined };
      next.set(name, assembled);
      if (assembled.value !== undefined) values[name] = assembled.value;
    }
    this.#last = next;
    return values;
  }
}

function slotsOf(stage: unknown): unknown[] {
  if (typeof stage !== 'object' || stage === null) return [];
  const { screen, tableau, tools, pools } = stage as {
    screen?: unknown;
    tableau?: unknown;
    tools?: unknown;
    pools?: { pools?: unknown } | null;
  };
  return [screen, tableau, tools, ...(pools && Array.isArray(pools.pools) ? pools.pools : [])];
}

function referencesOf(stage: unknown): string[] {
  return slotsOf(stage).filter(isReference).map((reference) => reference.part);
}

function wholeStage(stage: unknown, parts: Record<string, PartVersion>): unknown {
  const resolve = (slot: unknown): unknown => (isReference(slot) ? parts[slot.part]?.value : slot);
  const whole: Record<string, unknown> = { ...(stage as Record<string, unknown>) };
  if ('screen' in whole) whole.screen = resolve(whole.screen);
  if ('tableau' in whole) whole.tableau = resolve(whole.tableau);
  if ('tools' in whole) whole.tools = resolve(whole.tools);
  const round = whole.pools as { pools?: unknown } | null | undefined;
  if (round && Array.isArray(round.pools)) whole.pools = { ...round, pools: round.pools.map(resolve) };
  return whole;
}
