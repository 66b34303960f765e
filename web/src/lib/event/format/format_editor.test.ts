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
  });
});

describe('moving items about', () => {
  test('a second insert, remove or move while one is on its way is dropped; settings still go', async () => {
    const sent: EventAct[] = [];
    let answer!: (taken: boolean) => void;
    const editor = new FormatEditor((act) => {
      sent.push(act);
      return act.act === 'round_remove' ? new Promise((resolve) => (answer = resolve)) : Promise.resolve(true);
    });
    const removing = editor.reshape('remove-2', { act: 'round_remove', at: 2 });
    expect(await editor.reshape('remove-2', { act: 'round_remove', at: 2 })).toBe(false);
    expect(await editor.reshape('insert-after-1', { act: 'round_insert', at: 1, kind: 'pools' })).toBe(false);
    expect(await editor.send('hits-0', { act: 'round_hits', at: 0, hits: '4' })).toBe(true);
    answer(true);
    expect(await removing).toBe(true);
    expect(await editor.reshape('move-0', { act: 'round_move', at: 0, step: 1 })).toBe(true);
    expect(sent.map((act) => act.act)).toEqual(['round_remove', 'round_hits', 'round_move']);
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
