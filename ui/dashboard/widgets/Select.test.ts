// @vitest-environment happy-dom
import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import Select from './Select.svelte';

const options = [
  { text: 'Pull request', value: 'PullRequest' },
  { text: 'Issue', value: 'Issue' },
];

describe('Select', () => {
  it('shows the placeholder until an option is chosen from its menu', async () => {
    render(Select, { label: 'Type', value: null, options, placeholder: 'Choose a type' });
    const field = screen.getByRole('button', { name: 'Type' });
    expect(field.textContent).toContain('Choose a type');
    await fireEvent.click(field);
    await fireEvent.click(screen.getByRole('menuitem', { name: 'Issue' }));
    expect(field.textContent).toContain('Issue');
    expect(field.textContent).not.toContain('Choose a type');
  });

  it('opens nothing while disabled', async () => {
    render(Select, { label: 'Type', value: 'Issue', options, disabled: true });
    await fireEvent.click(screen.getByRole('button', { name: 'Type' }));
    expect(screen.queryByRole('menuitem')).toBeNull();
  });
});
