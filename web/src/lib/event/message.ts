// The texts the host sends: a catalogue message to translate, or the engine's fixed English.

import type { Translator } from '$lib/i18n';
import type { Message, MessageValue } from './event_contract';

function valueText(tr: Translator, value: MessageValue): string | number {
  if (typeof value === 'string' || typeof value === 'number') return value;
  if ('list' in value) return value.list.map((item) => valueText(tr, item)).join(String(valueText(tr, value.join)));
  if ('nation' in value) return tr.nameOf(value.nation);
  return say(tr, value);
}

export function say(tr: Translator, message: Message | string): string {
  if (typeof message === 'string') return message;
  if (!message.values) return tr.t(message.key);
  const values = Object.fromEntries(Object.entries(message.values).map(([name, value]) => [name, valueText(tr, value)]));
  return tr.t(message.key, values);
}
