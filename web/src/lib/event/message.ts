// The texts the host sends: a catalogue message to translate, or the engine's fixed English.

import type { Translator } from '$lib/i18n';
import type { Message } from './event_contract';

export function say(tr: Translator, message: Message | string): string {
  return typeof message === 'string' ? message : tr.t(message.key, message.values);
}
