// Turns an OpenAPI 3.0 schema object into a self-contained JSON Schema (draft-07) for Ajv:
// references inlined (recursive ones kept as definitions), `nullable` written as a null
// type, a discriminator's mapping as one conditional branch per value, annotations dropped.

export type SchemaObject = Record<string, unknown>;

const annotations = new Set([
  'nullable',
  'discriminator',
  'example',
  'examples',
  'xml',
  'externalDocs',
  'deprecated',
  'readOnly',
  'writeOnly',
]);

const isObject = (value: unknown): value is SchemaObject =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

function componentName(ref: string): string {
  const prefix = '#/components/schemas/';
  if (!ref.startsWith(prefix)) throw new Error(`unsupported reference ${ref}`);
  return ref.slice(prefix.length);
}

export function toJsonSchema(schema: unknown, components: Record<string, unknown>): SchemaObject {
  const definitions = new Map<string, SchemaObject>();
  const pending = new Set<string>();

  function component(name: string): unknown {
    const found = components[name];
    if (found === undefined) throw new Error(`the description has no schema ${name}`);
    return found;
  }

  function convertAll(list: unknown, stack: readonly string[]): SchemaObject[] {
    return Array.isArray(list) ? list.map((entry) => convert(entry, stack)) : [];
  }

  function discriminated(node: SchemaObject, stack: readonly string[]): SchemaObject | undefined {
    const { discriminator, oneOf } = node;
    if (!isObject(discriminator) || !isObject(discriminator.mapping) || !Array.isArray(oneOf)) {
      return undefined;
    }
    const property = String(discriminator.propertyName);
    const mapping = Object.entries(discriminator.mapping);
    const named = (value: unknown) => ({ required: [property], properties: { [property]: value } });
    return {
      allOf: [
        ...mapping.map(([value, ref]) => ({
          if: named({ const: value }),
          then: convert({ $ref: ref }, stack),
        })),
        {
          if: { not: named({ enum: mapping.map(([value]) => value) }) },
          then: { oneOf: convertAll(oneOf, stack) },
        },
      ],
    };
  }

  function convert(node: unknown, stack: readonly string[]): SchemaObject {
    if (!isObject(node)) return {};
    if (typeof node.$ref === 'string') {
      const name = componentName(node.$ref);
      if (stack.includes(name)) {
        pending.add(name);
        return { $ref: `#/definitions/${name}` };
      }
      return convert(component(name), [...stack, name]);
    }

    let result: SchemaObject = {};
    for (const [key, value] of Object.entries(node)) {
      if (annotations.has(key) || key.startsWith('x-')) continue;
      if (key === 'properties' && isObject(value)) {
        result.properties = Object.fromEntries(
          Object.entries(value).map(([name, property]) => [name, convert(property, stack)]),
        );
      } else if (
        key === 'items' ||
        key === 'not' ||
        (key === 'additionalProperties' && isObject(value))
      ) {
        result[key] = convert(value, stack);
      } else if (key === 'allOf' || key === 'anyOf' || key === 'oneOf') {
        result[key] = convertAll(value, stack);
      } else {
        result[key] = value;
      }
    }
    const chosen = discriminated(node, stack);
    if (chosen) {
      delete result.oneOf;
      result = { ...result, ...chosen };
    }

    if (node.nullable !== true) return result;
    const combined = ['allOf', 'anyOf', 'oneOf'].some((key) => key in result);
    if (typeof result.type === 'string' && !combined) {
      result.type = [result.type, 'null'];
      if (Array.isArray(result.enum)) result.enum = [...result.enum, null];
      return result;
    }
    return { anyOf: [result, { type: 'null' }] };
  }

  const root = convert(schema, []);
  while (pending.size > 0) {
    const [name] = pending;
    pending.delete(name!);
    if (!definitions.has(name!)) definitions.set(name!, convert(component(name!), [name!]));
  }
  return definitions.size > 0 ? { ...root, definitions: Object.fromEntries(definitions) } : root;
}
