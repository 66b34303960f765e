import { describe, expect, test } from 'vitest';
import { PisteList, type ReadPistes } from './piste_list.svelte';

// A stand-in for the host's reading: names split at commas, written back joined by " | " so the
// tests can tell the host's writing from the list's own joining.
function standInReader(delays: number[] = []): { read: ReadPistes; calls: string[] } {
  const calls: string[] = [];
  const read: ReadPistes = async (text) => {
    calls.push(text);
    await new Promise((resolve) => setTimeout(resolve, delays.shift() ?? 0));
    const pistes = [...new Set(text.split(',').map((part) => part.trim()).filter(Boolean))];
    return { pistes, text: pistes.join(' | ') };
  };
  return { read, calls };
}

describe('PisteList', () => {
  test('shows a reset or a removal at once, then the host writes the list', async () => {
    const { read } = standInReader();
    const list = new PisteList(read);
    const reset = list.reset(['1', '2', 'Final']);
    expect(list.pistes).toEqual(['1', '2', 'Final']);
    expect(list.submitted('  ')).toBe('1, 2, Final');
    await reset;
    expect(list.text).toBe('1 | 2 | Final');

    const removal = list.remove('2');
    expect(list.pistes).toEqual(['1', 'Final']);
    expect(list.submitted('Red')).toBe('1, Final, Red');
    await removal;
    expect(list.text).toBe('1 | Final');
  });

  test('adds in the order asked even when the first read is the slower, and ignores text that names nothing', async () => {
    const { read } = standInReader([30]);
    const list = new PisteList(read);
    const first = list.append('A');
    const second = list.append('B');
    expect(await Promise.all([first, second])).toEqual([true, true]);
    expect(list.pistes).toEqual(['A', 'B']);
    expect(await list.append(' , ')).toBe(false);
    expect(list.pistes).toEqual(['A', 'B']);
  });

  test('an answer about a list changed meanwhile is not applied over it', async () => {
    const { read } = standInReader([30]);
    const list = new PisteList(read);
    const reset = list.reset(['1', '2']);
    list.clear();
    await reset;
    expect(list.pistes).toEqual([]);
    expect(list.text).toBe('');
  });

  test('a refused read leaves the list as it was', async () => {
    const list = new PisteList(async () => {
      throw new Error('Malformed arguments for pistes_read');
    });
    await list.reset(['1']);
    expect(await list.append('2')).toBe(false);
    await list.appendRange('3-4');
    expect(list.pistes).toEqual(['1']);
    expect(list.text).toBe('1');
  });

  test('text the host says it cannot read as typed is not added, and the problem is kept until the next change', async () => {
    const problem = { key: 'pistes_range_refused', params: { from: 1, to: 999, count: 100 } };
    const list = new PisteList(async (text) =>
      text.includes('2000') ? { pistes: ['9-2000'], text: '9-2000', problem } : { pistes: text.split(', '), text },
    );
    await list.reset(['1']);
    expect(await list.appendRange('9-2000')).toBe(false);
    expect(await list.append('Final, 9-2000')).toBe(false);
    expect(list.pistes).toEqual(['1']);
    expect(list.problem).toEqual(problem);
    expect(await list.appendRange('2-3')).toBe(true);
    expect(list.problem).toBeNull();
  });
});
