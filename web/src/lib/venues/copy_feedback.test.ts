import { afterEach, beforeEach, expect, test, vi } from 'vitest';
import { CopyFeedback } from './copy_feedback.svelte';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

test('a second copy within two seconds leaves only the second row copied, for its own two seconds', async () => {
  const written: string[] = [];
  const feedback = new CopyFeedback(async (text) => void written.push(text));
  await feedback.copy('all', 'https://a');
  expect(feedback.copied).toBe('all');
  await vi.advanceTimersByTimeAsync(1500);
  await feedback.copy('screen-1', 'https://b');
  expect(feedback.copied).toBe('screen-1');
  await vi.advanceTimersByTimeAsync(600);
  expect(feedback.copied).toBe('screen-1');
  await vi.advanceTimersByTimeAsync(1400);
  expect(feedback.copied).toBeNull();
  expect(written).toEqual(['https://a', 'https://b']);
});

test('a refused clipboard changes nothing', async () => {
  const feedback = new CopyFeedback(async () => {
    throw new Error('Write permission denied.');
  });
  await feedback.copy('all', 'https://a');
  expect(feedback.copied).toBeNull();
});
