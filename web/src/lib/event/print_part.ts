// Prints one block of the event page: the block that carries `data-print-part` with this name is
// the one the print styles keep (the pool sheets, a tableau, its bout slips).
export function printPart(name: string): void {
  document.documentElement.dataset.printPart = name;
  window.print();
  delete document.documentElement.dataset.printPart;
}
