// Printing one block of the event page. Every printable block carries its print part name
// (`data-print-part`: `pools`, `ranking`, `tableau` or `slips` with the stage tag, or `results`);
// the selection (`data-print` on the page's main element) tells the print styles which one to
// keep, and the block chosen is marked `data-print-chosen`, as styles cannot compare the two.
import { tick } from 'svelte';
import { inDesktopWindow, invoke } from '$lib/bridge';

// Sets the selection; the function returned takes it away again.
export function selectForPrint(main: HTMLElement, part: string): () => void {
  clearPrintSelection(main);
  main.dataset.print = part;
  for (const block of main.querySelectorAll<HTMLElement>('[data-print-part]')) {
    if (block.dataset.printPart === part) block.dataset.printChosen = '';
  }
  return () => clearPrintSelection(main);
}

export function clearPrintSelection(main: HTMLElement): void {
  delete main.dataset.print;
  for (const block of main.querySelectorAll<HTMLElement>('[data-print-chosen]')) delete block.dataset.printChosen;
}

// Selects the part, lets the page update, prints and takes the selection away. In the desktop
// window the window's print dialogue answers once it is done; a browser's print() returns once its
// dialogue closed and says so with `afterprint`. False when the window could not print.
export async function printPart(part: string): Promise<boolean> {
  const main = document.querySelector<HTMLElement>('main.event-page');
  if (!main) return false;
  const clear = selectForPrint(main, part);
  await tick();
  if (inDesktopWindow()) {
    try {
      await invoke('window_print', {});
      return true;
    } catch {
      return false;
    } finally {
      clear();
    }
  }
  window.addEventListener('afterprint', clear, { once: true });
  window.print();
  return true;
}

// An e-mail address given for a referee is how they are reached, not a name to print.
export const isAddress = (referee: string): boolean => referee.includes('@');
