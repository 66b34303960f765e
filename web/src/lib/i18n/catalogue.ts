// The shape of a language's message catalogue and how one message is filled in.

export type PluralCategory = 'zero' | 'one' | 'two' | 'few' | 'many' | 'other';

export interface PluralMessage {
  zero?: string;
  one?: string;
  two?: string;
  few?: string;
  many?: string;
  other: string;
  ordinal?: boolean;
}

export type Message = string | PluralMessage;
export type Catalogue = Readonly<Record<string, Message>>;
export type Params = Readonly<Record<string, unknown>>;

export function isPluralMessage(message: Message): message is PluralMessage {
  return typeof message === 'object' && message !== null;
}

const placeholder = /\{(\w+)\}/g;

/**
 * Replaces each `{name}` by its parameter. A parameter that is absent is a programming error;
 * one given as null or undefined stands for empty text.
 */
export function fill(text: string, params: Params | undefined): string {
  return text.replace(placeholder, (_, name: string) => {
    if (!params || !Object.prototype.hasOwnProperty.call(params, name)) {
      throw new Error(`Missing parameter ${name} in ${text}`);
    }
    const value = params[name];
    return value === null || value === undefined ? '' : String(value);
  });
}
