// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it, vi } from 'vitest';
import { createDefaultPriorityRules } from '$engine/priority/criteria';
import PriorityRuleItem from './PriorityRuleItem.svelte';

async function choose(field: string, option: string) {
  await fireEvent.click(screen.getByRole('button', { name: field }));
  await fireEvent.click(screen.getByRole('menuitem', { name: option }));
}

describe('PriorityRuleItem', () => {
  it('draws a negative rule falling, with its words, and deletes it', async () => {
    const ondelete = vi.fn();
    const { container } = render(PriorityRuleItem, {
      item: { criteria: 'label', value: -3, specifier: 'Good first issue' },
      priorities: [],
      ondelete,
    });
    const value = container.querySelector('[data-priority]')!;
    expect(value.getAttribute('data-priority')).toBe('down');
    expect(value.textContent).toContain('-3');
    expect(container.textContent).toContain('Has the label "good"');
    await fireEvent.click(screen.getByRole('button', { name: 'Delete rule' }));
    expect(ondelete).toHaveBeenCalledOnce();
  });

  it('shows the specifier field of the chosen criterion only, and drops it on a change', async () => {
    const onsave = vi.fn();
    render(PriorityRuleItem, { editing: true, priorities: [], onsave });
    await choose('Criteria', 'Type is...');
    expect(screen.getByRole('button', { name: 'Type' })).toBeTruthy();
    await choose('Criteria', 'You are assigned');
    expect(screen.queryByRole('button', { name: 'Type' })).toBeNull();

    await choose('Criteria', 'Has the label...');
    await fireEvent.input(screen.getByLabelText('Label name'), { target: { value: 'bug' } });
    await choose('Criteria', 'State is...');
    await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(screen.getByRole('alert').textContent).toBe('Please fill all the fields.');

    await choose('State', 'Closed');
    await fireEvent.click(screen.getByRole('button', { name: 'Save' }));
    expect(onsave).toHaveBeenCalledWith({ criteria: 'state', value: 1, specifier: 'closed' });
  });

  it('offers label, state and type however many rules use them', async () => {
    render(PriorityRuleItem, { editing: true, priorities: createDefaultPriorityRules() });
    await fireEvent.click(screen.getByRole('button', { name: 'Criteria' }));
    const offered = screen.getAllByRole('menuitem').map((entry) => entry.textContent);
    expect(offered).toEqual([
      'Type is...',
      'State is...',
      'Has the label...',
      'Has many comments',
      'Has many reactions',
    ]);
  });
});
