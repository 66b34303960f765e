// A message whose values are themselves messages ("It's too late: {value2}…" with value2 "round 2
// is"), translated from the inside out.

import type { Translator } from '$lib/i18n';
import type { NestedMessage } from '../event_contract';

export function sayNested(tr: Translator, message: NestedMessage): string {
  const values: Record<string, string | number> = {};
  for (const [name, value] of Object.entries(message.values ?? {}))
    values[name] = typeof value === 'object' ? sayNested(tr, value) : value;
  return tr.t(message.key, values);
}
