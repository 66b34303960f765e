// The texts the host sends: a catalogue message to translate, the engine's fixed English, or a
// phrase put together from these (a bout label, a list of names, a nation).

import type { Translator } from '$lib/i18n';
import type { Message, Phrase } from './event_contract';

export function say(tr: Translator, message: Phrase): string {
  if (typeof message === 'string') return message;
  if (typeof message === 'number') return String(message);
  if (Array.isArray(message)) return message.map((part) => say(tr, part)).join('');
  if ('label' in message) return tr.label(message.label);
  if ('nation' in message) return tr.nameOf(message.nation);
  if ('list' in message) return message.list.map((item) => say(tr, item)).join(say(tr, message.join));
  return tr.t(message.key, message.values && sayValues(tr, message.values));
}

function sayValues(tr: Translator, values: NonNullable<Message['values']>): Record<string, string | number> {
  const said: Record<string, string | number> = {};
  for (const [name, value] of Object.entries(values)) said[name] = typeof value === 'number' ? value : say(tr, value);
  return said;
}
