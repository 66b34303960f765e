// The texts the host sends: a catalogue message to translate, or the engine's fixed English.

import type { Translator } from '$lib/i18n';
import type { Message } from './event_contract';

export function say(tr: Translator, message: Message | string): string {
  if (typeof message === 'string') return message;
  if (message.values === undefined) return tr.t(message.key);
  const values: Record<string, string | number> = {};
  for (const [name, value] of Object.entries(message.values)) {
    values[name] = typeof value === 'object' ? say(tr, value) : value;
  }
  return tr.t(message.key, values);
}
