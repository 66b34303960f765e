import { describe, expect, test } from 'vitest';
import type { EventAct } from '../event_contract';
import { FormatEditor, TypedNumber } from './format_editor.svelte';

// A host that takes or refuses each act in turn, as told, and keeps what it was sent.
function host(...answers: (boolean | Error)[]) {
  const sent: EventAct[] = [];
  const send = async (act: EventAct) => {
    sent.push(act);
    const answer = answers.shift() ?? true;
    if (answer instanceof Error) throw answer;
    return answer;
  };
  return { sent, send };
}

describe('refusals', () => {
  test('the refused control is marked until a later change is taken, failure to send counts too', async () => {
    const { sent, send } = host(false, new Error('bridge gone'), true);
    const editor = new FormatEditor(send);

    expect(await editor.send('hits-0', { act: 'round_hits', at: 0, hits: '99' })).toBe(false);
    expect([editor.refusedAt('hits-0'), editor.refusedAt('keep-1')]).toEqual([true, false]);

    expect(await editor.send('keep-1', { act: 'cut_keep', at: 1, keep: '4' })).toBe(false);
    expect([editor.refusedAt('hits-0'), editor.refusedAt('keep-1')]).toEqual([false, true]);

    expect(await editor.send('presets', { act: 'rounds_preset', preset: 'standard' })).toBe(true);
    expect(editor.refused).toBeNull();
    expect(sent.map((act) => act.act)).toEqual(['round_hits', 'cut_keep', 'rounds_preset']);
    expect(editor.busy).toBe(false);
  });
});

describe('a typed number', () => {
  test('stays shown while sent and after a refusal, and gives way to the stored value once taken', async () => {
    const field = new TypedNumber();
    expect(field.shown('')).toBe('');

    let answer!: (taken: boolean) => void;
    const sending = field.send('0', () => new Promise((resolve) => (answer = resolve)));
    expect(field.shown('')).toBe('0');
    answer(false);
    expect(await sending).toBe(false);
    expect(field.shown('')).toBe('0');

    // The host stores 0 as no cut: the field then shows what is stored, empty ("all").
    expect(await field.send('0', async () => true)).toBe(true);
    expect(field.shown('')).toBe('');
  });

  test('an answer to an earlier send leaves a later typed text alone', async () => {
    const field = new TypedNumber();
    let first!: (taken: boolean) => void;
    const sending = field.send('7', () => new Promise((resolve) => (first = resolve)));
    const later = field.send('9', () => new Promise(() => {}));
    first(true);
    await sending;
    expect(field.shown('7')).toBe('9');
    void later;
  });
});
