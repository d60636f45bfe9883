#!/usr/bin/env python3
"""Writes the record classes of the local database (quorvel/realm/schemas_*.{h,cpp} and
quorvel/realm/schemas.h) from the table below.

The build does not run this script: its output is committed. Change the table, run
`python3 scripts/gen_schemas.py`, and commit the table and the regenerated files together.
`python3 scripts/gen_schemas.py --check` writes nothing and fails when a committed file differs
from what the table gives (a test runs it, so a hand edit of a generated file is caught).

Table syntax
  file <name> : <what the file holds>   the following classes go to schemas_<name>.{h,cpp}
  class <Name> root|part : <summary>     a record class; roots get a table, parts live in their root
    <prop> <type>[?] [pk] [idx]          one persisted property, in schema order; idx gives its
                                         column an index (for the ranges and values often asked)
    + <C++ member declaration>           a plain member that is not persisted
    = <C++ declaration>                  a hand-written static helper (defined in schemas.cpp)
Types: int text bool dec ts oid bytes, [int] [text] (plain lists), ->Class (link to a part,
always optional), [Class] (list of parts). A trailing ? makes a single value optional.
"""

from __future__ import annotations

import os
import re
import shutil
import subprocess
import sys

TABLE = r"""
file order_detail : an order's lines and every part a line holds
class OrderDetailItem part : copy of the item sold on a line
  id int
  name text
  categoryId int
  categoryName text
class OrderDetailPricing part : the price-group rule that priced a line
  id int
  referenceType text
  referenceId int
class OrderDetailModifier part : an option chosen for a line
  id int
  name text
  groupId int
  groupName text
  price dec
  quantity dec
class OrderDetailStaffCommission part : the commission the server computed for one staff member of a line
  id text
  name text
  amount dec
class OrderDetailStaff part : a staff member credited with a line
  id text
  name text
  commission ->OrderDetailStaffCommission
class OrderDetailPromotion part : a promotion applied to a line (a free line's marker or a line discount)
  id int
  name text
  type text
  discountType text?
  discountValue dec?
  discountAmount dec?
  discountAppliedOnTotal bool?
class OrderDetail part : one line of an order
  temporaryId int?
  referenceId int?
  note text?
  waste bool
  quantity dec
  price dec
  discount dec
  amount dec
  normalPrice dec
  excludeTax bool
  taxType text
  item ->OrderDetailItem
  pricing ->OrderDetailPricing
  serialNumbers [text]
  modifiers [OrderDetailModifier]
  staffs [OrderDetailStaff]
  promotions [OrderDetailPromotion]
  + // Split-bill and return screens only; never stored: the text of this sold line's quantity
  + // control (absent until the control is first shown) and, on a line moved to a new bill,
  + // that bill's number.
  + std::optional<QString> quantityController;
  + std::optional<QString> movedToNumber;
file order : the order and every part it holds but its lines

class OrderChannel part : the sales channel the order was made for
  id int
  name text
class OrderCoupon part : a coupon the server validated and the pricing applied to the whole order
  id int
  name text
  code text
  amountType text
  amount dec
  minimumAmount dec
  discountAmount dec
  maximumDiscount dec
class OrderPayment part : one payment, payment-type discount or refund entry of an order
  temporaryId int
  paymentTypeId int
  paymentTypeName text
  refundMethodId int?
  refundMethodName text?
  reference text?
  amount dec
  orderAmount dec
  discountType text?
  discountValue dec
  discountAmount dec
  date ts?
class OrderPromotion part : a transaction promotion applied to the whole order
  id int
  name text
  type text
  discountType text
  discountValue dec
  discountAmount dec
class OrderStaffCommission part : the commission the server computed for one staff member of an order
  id text
  name text
  amount dec
class OrderStaff part : a staff member credited with the whole order
  id text
  name text
  commission ->OrderStaffCommission
class OrderCustomer part : copy of the order's customer
  temporaryId int?
  serverId int?
  name text
class OrderFacility part : copy of the table (facility) the order occupies
  id int
  name text
  validUntil ts?
class OrderFulfillment part : one fulfilment status step recorded by the server
  status text
  note text
  date ts
  actor text
class OrderGrabFood part : GrabFood delivery data of an order from the server
  number text?
  shortNumber text?
  status text?
  type text?
class OrderGrabMart part : GrabMart delivery data of an order from the server
  number text?
  shortNumber text?
  status text?
  type text?
class OrderGoFood part : GoFood delivery data of an order from the server
  number text?
  pin text?
  status text?
  type text?
class Order root : a sale transaction with its lines, payments and other parts
  id oid pk
  date ts? idx
  number text? idx
  status text? idx
  note text?
  queueNumber int?
  payLaterDue ts?
  pb1ableAmount dec
  ppnableAmount dec
  subTotal dec
  discount dec
  serviceChargeRatio dec
  serviceChargeAmount dec
  pb1Ratio dec
  pb1Amount dec
  ppnRatio dec
  ppnAmount dec
  taxCalculationType text?
  rounding dec
  total dec
  pointRedeemed dec
  pointRedeemedAmount dec
  channel ->OrderChannel
  facility ->OrderFacility
  customer ->OrderCustomer
  grabFood ->OrderGrabFood
  grabMart ->OrderGrabMart
  goFood ->OrderGoFood
  details [OrderDetail]
  promotions [OrderPromotion]
  payments [OrderPayment]
  staffs [OrderStaff]
  coupons [OrderCoupon]
  fulfillments [OrderFulfillment]
  version int
class UsedNumber root : a number that an order, line or payment stored on this device carries, kept when the order goes
  number int pk

file item : the catalogue items with their modifier groups and channel prices

class ItemChannel part : an item's price in one sales channel
  channelId int?
  price dec
class ItemModifier part : one option of a modifier group
  id int
  name text?
  price dec
  + // Chosen in the order-line editor that holds this copy; never stored.
  + bool selected = false;
class ItemModifierGroup part : a group of options of an item
  id int
  name text?
  minSelection int
  maxSelection int
  modifiers [ItemModifier]
class Item root : a product or service of the outlet's catalogue
  id int pk
  categoryId int?
  name text?
  categoryName text?
  description text?
  code text?
  price dec
  uom text?
  image bytes?
  version int
  serialized bool
  customPrice bool
  forbidMinusStock bool
  excludeTax bool
  favorite bool
  taxType text?
  modifierGroups [ItemModifierGroup]
  channels [ItemChannel]
  = // The deposit top-up item (identifier 1): built in memory for the sale screen and the
  = // order detail, never stored.
  = static Item depositTopUp();

file master : customers, staff, facilities and payment types

class Customer root : a customer of the outlet, made on the device or downloaded
  id oid pk
  temporaryId int? idx
  serverId int? idx
  priceGroupId int?
  name text?
  code text?
  npwp text?
  nik text?
  gender text?
  birthDate ts?
  phone text?
  email text?
  address text?
  city text?
  zip text?
  note text?
  image text?
  version int
  membership bool
  membershipCode text?
  membershipExpirationDate ts?
class Staff root : a user of the outlet who can be credited with orders and lines
  id text? pk
  email text?
  name text?
  phone text?
  address text?
  version int
  + // Assigned to the line open in the order-line editor that holds this copy; never stored.
  + bool selected = false;
class Facility root : a table (or room, bay) of the outlet with its occupied state
  id int pk
  name text?
  capacity int
  used bool
  beginUsed ts?
  durationInMinutes int
  minutesLeftReminder int
  group text?
  version int
class PaymentType root : a way of paying, with its discount or surcharge
  id int pk
  name text?
  discountType text?
  discountValue dec
  inputable bool
  referenceNumberMandatory bool
  start ts?
  end ts?
  version int
  = // The built-in payment types the system handles itself, never stored: the four QRIS
  = // e-wallets (identifiers 1 to 4) and, while the card terminal is enabled, the card
  = // terminal (identifier 5).
  = static QList<PaymentType> officialTypes(bool cardTerminalEnabled);

file promotion : promotions and their four rule kinds

class PromotionBuyGet part : rule of a "BUY_GET" promotion
  id int pk
  sourceQuantity dec
  sourceItemId int?
  sourceCategoryId int?
  destinationQuantity dec
  destinationItemId int?
  destinationCategoryId int?
  notMultiplied bool
class PromotionDiscountQuantity part : rule of a "DISC_MIN_QTY" promotion
  id int pk
  itemId int?
  categoryId int?
  quantity dec
  type text?
  value dec
  appliedOnTotal bool
  maximumDiscount dec
class PromotionDiscountAmount part : rule of a "DISC_MIN_PRICE" promotion
  id int pk
  amount dec
  type text?
  value dec
  maximumDiscount dec
class PromotionDiscountTransactionQuantity part : rule of a "DISC_TRX_QTY" promotion
  id int pk
  itemId int?
  categoryId int?
  quantity dec
  type text?
  value dec
  maximumDiscount dec
class Promotion root : a promotion downloaded from the server
  id int pk
  type text?
  start ts?
  end ts?
  version int
  memberOnly bool
  minimumAmount dec
  days [int]
  channelIds [int]
  buyGet ->PromotionBuyGet
  discountQuantity ->PromotionDiscountQuantity
  discountAmount ->PromotionDiscountAmount
  discountTransactionQuantity ->PromotionDiscountTransactionQuantity
  + // Filled by each evaluation against an order, never stored: why the promotion does not
  + // apply yet (empty when it is eligible), and the cashier's switch on the payment screen.
  + QStringList messages;
  + bool applied = true;

file pricing : price groups and loyalty programmes

class Price part : a special price for an item or category from a minimal quantity on
  id int pk
  referenceType text?
  referenceId int?
  minimalQuantity dec
  price dec
class PriceGroupDetail part : a validity period of a price group with its rules
  id int pk
  start ts?
  end ts?
  prices [Price]
class PriceGroup root : a customer price group
  id int pk
  name text?
  version int
  details [PriceGroupDetail]
class LoyaltyProgramDetail part : a point-redemption option of a loyalty programme
  point dec
  amountType text?
  amount dec
class LoyaltyProgram root : a loyalty programme
  id int pk
  name text?
  description text?
  start ts?
  end ts?
  amount dec
  point dec
  initialPoint dec
  version int
  details [LoyaltyProgramDetail]

file cash : cash recapitulations (closed shifts) and cash in/out entries

class CashRecapitulationAutoDetail part : an item line of a sale in a closed shift
  item text?
  quantity dec
  price dec
  amount dec
class CashRecapitulationAuto part : one sale of a closed shift
  date ts?
  amount dec
  number text?
  customer text?
  tableNumber text?
  note text?
  subTotal dec
  discount dec
  beforeTaxPointRedeem dec
  beforeTaxCoupon dec
  serviceCharge dec
  tax dec
  afterTaxPointRedeem dec
  afterTaxCoupon dec
  rounding dec
  total dec
  details [CashRecapitulationAutoDetail]
class CashRecapitulationManual part : cash put in or taken out by hand during a closed shift
  type text?
  amount dec
  note text?
  date ts?
class CashRecapitulationPayment part : the money of one payment type in a closed shift
  name text?
  received dec
  returned dec
  total dec
class CashRecapitulationTopupDeposit part : a customer deposit top-up in a closed shift
  id text?
  name text?
  phoneNumber text?
  number text?
  description text?
  amount dec
  paymentAmount dec
  date ts?
class CashRecapitulation root : a closed shift as the server computed it
  id int pk
  start ts?
  end ts?
  amount dec
  staff text?
  outlet text?
  terminalId text?
  autos [CashRecapitulationAuto]
  manuals [CashRecapitulationManual]
  payments [CashRecapitulationPayment]
  topupDeposits [CashRecapitulationTopupDeposit]
class CashInOut root : cash put in or taken out during the open shift
  id oid pk
  type text
  amount dec
  date ts
  note text?

file sync : the sync queue, version rows and the API log

class SyncQueue root : a pending upload of an order, customer or table
  id oid pk
  type text
  referenceId text
  errorMessage text?
  unansweredSince int?
  failedAnswers int?
  lastStatus int?
  outletId int?
class Version root : per synchronised data set, the highest server version stored
  key text pk
  value int
  localValue int
class ApiHistory root : one entry of the synchronisation log
  id int pk
  name text?
  type text?
  status text?
  date ts?

file device : printers and fulfilment displays

class Printer root : a printer set up on this device
  id oid pk
  name text?
  interface text?
  address text?
  mode text?
  paperWidth int
  maxCharactersInOneLine int
  fontType text
  param1 int?
  param2 int?
  imageMode text?
  cashDrawerEnabled bool
  cashDrawerCommand text?
  lineFeedHeader int
  lineFeedFooter int
  receiptEnabled bool
  receiptStyle text
  cashRecapitulationEnabled bool
  checklistPaperEnabled bool
  checklistPaperStyle text
  checklistPaperHeaderBehaviour text
  checklistPaperCutterEnabled bool
  labelWidth int
  labelHeight int
  labelHorizontalOffset int
  labelVerticalOffset int
  labelMaxCharacter int
  labelColumns [text]
  categories [int]
class OrderFulfillmentDisplay root : a fulfilment (kitchen) display set up on this device
  id oid pk
  name text?
  address text?
  categories [int]

file fulfillment : fulfilment tickets, the display queue and order print records

class FulfillmentTicketDetailModifier part : an option of a kitchen-ticket line
  id int
  name text
  groupId int
  groupName text
  quantity int
class FulfillmentTicketDetail part : one line of a kitchen ticket with its progress
  id int pk
  item text
  category text
  quantity int
  note text?
  modifiers [FulfillmentTicketDetailModifier]
  addedAt ts
  finishedQuantity int
class FulfillmentTicket root : an order sent to the fulfilment displays, until delivered
  number text pk
  date ts
  channel text
  queueNumber int?
  customer text?
  facility text?
  facilityLabel text?
  details [FulfillmentTicketDetail]
  addedAt ts
  deliveredAt ts?
class FulfillmentQueue root : an order payload waiting for a fulfilment display to connect
  message text
  displayId text?
class OrderPrint root : which lines of an order were printed on checklists and labels
  number text pk
  version int
  checklistPaperPrintedIds [int]
  labelPrintedIds [int]

file news : news, running texts and tutorials

class News root : a news entry of the home dashboard
  id int pk
  title text?
  description text?
  image bytes?
  tags text?
  targetType text?
  targetUrl text?
  targetYoutubeId text?
  targetImage bytes?
class RunningText root : a running text of the home dashboard
  id int pk
  description text?
class TutorialArticle root : a tutorial article
  id int pk
  parentId int?
  icon bytes?
  name text?
  url text?
class TutorialVideo root : a tutorial video
  id int pk
  image bytes?
  youtubeId text?
"""

SCALARS = {
    "int": "qint64",
    "text": "QString",
    "bool": "bool",
    "dec": "objectdb::Decimal128",
    "ts": "objectdb::Timestamp",
    "oid": "objectdb::ObjectId",
    "bytes": "QByteArray",
}
PASS_BY_VALUE = {"qint64", "bool"}


class Prop:
    def __init__(self, name: str, spec: str, flags: list[str]):
        self.name = name
        unknown = set(flags) - {"pk", "idx"}
        if unknown:
            raise SystemExit(f"unknown flag {sorted(unknown)} of {name}")
        self.pk = "pk" in flags
        self.indexed = "idx" in flags
        if self.pk and self.indexed:
            raise SystemExit(f"a primary key has its own index: {name}")
        self.optional = spec.endswith("?")
        spec = spec.rstrip("?")
        self.kind = None      # scalar | plainlist | link | parts
        self.target = None
        if spec in SCALARS:
            self.kind = "scalar"
            self.inner = SCALARS[spec]
        elif spec in ("[int]", "[text]"):
            self.kind = "plainlist"
            self.inner = "QList<qint64>" if spec == "[int]" else "QStringList"
        elif spec.startswith("->"):
            self.kind = "link"
            self.target = spec[2:]
            self.optional = True
        elif spec.startswith("[") and spec.endswith("]"):
            self.kind = "parts"
            self.target = spec[1:-1]
        else:
            raise SystemExit(f"unknown type {spec!r} of {name}")
        if self.kind in ("plainlist", "parts") and self.optional:
            raise SystemExit(f"a list is never optional: {name}")

    @property
    def cpp(self) -> str:
        if self.kind == "scalar":
            return f"std::optional<{self.inner}>" if self.optional else self.inner
        if self.kind == "plainlist":
            return self.inner
        if self.kind == "link":
            return f"std::optional<{self.target}>"
        return f"QList<{self.target}>"

    @property
    def positional(self) -> bool:
        return self.pk or (self.kind == "scalar" and not self.optional)

    @property
    def is_list(self) -> bool:
        return self.kind in ("plainlist", "parts")

    @property
    def cap(self) -> str:
        return self.name[0].upper() + self.name[1:]

    def param(self, name: str) -> str:
        t = self.cpp
        return f"{t} {name}"

    def moved(self, expr: str) -> str:
        return expr if self.cpp in PASS_BY_VALUE else f"std::move({expr})"

    def getter_type(self) -> str:
        return self.cpp if self.cpp in PASS_BY_VALUE else f"const {self.cpp}&"


class Cls:
    def __init__(self, name: str, kind: str, summary: str, file: str):
        self.name = name
        self.kind = kind
        self.summary = summary
        self.file = file
        self.props: list[Prop] = []
        self.extras: list[str] = []
        self.helpers: list[str] = []

    @property
    def positional(self):
        return [p for p in self.props if p.positional]

    @property
    def named(self):
        return [p for p in self.props if not p.positional]


def parse():
    files: list[tuple[str, str]] = []
    classes: list[Cls] = []
    cur = None
    file = None
    for raw in TABLE.splitlines():
        line = raw.strip()
        if not line:
            continue
        m = re.match(r"file (\w+) : (.*)$", line)
        if m:
            file = m.group(1)
            files.append((file, m.group(2)))
            continue
        m = re.match(r"class (\w+) (root|part) : (.*)$", line)
        if m:
            cur = Cls(m.group(1), m.group(2), m.group(3), file)
            classes.append(cur)
            continue
        if line.startswith("+ ") or line == "+":
            cur.extras.append(line[2:])
            continue
        if line.startswith("= ") or line == "=":
            cur.helpers.append(line[2:])
            continue
        parts = line.split()
        cur.props.append(Prop(parts[0], parts[1], parts[2:]))
    return files, classes


def check(classes: list[Cls]):
    seen = {}
    linked_from: dict[str, list[str]] = {}
    for c in classes:
        for p in c.props:
            if p.target:
                if p.target not in seen:
                    raise SystemExit(f"{c.name}.{p.name}: {p.target} must come before {c.name}")
                linked_from.setdefault(p.target, []).append(f"{c.name}.{p.name}")
        pks = [p for p in c.props if p.pk]
        if len(pks) > 1 or (pks and pks[0] is not c.props[0]):
            raise SystemExit(f"{c.name}: the primary key must be the first and only key property")
        seen[c.name] = c
    for c in classes:
        holders = linked_from.get(c.name, [])
        if c.kind == "part" and len(holders) != 1:
            raise SystemExit(f"part {c.name} must be held by exactly one property, is by {holders}")
        if c.kind == "root" and holders:
            raise SystemExit(f"root {c.name} is linked from {holders}")
    roots = sum(1 for c in classes if c.kind == "root")
    if len(classes) != 60 or roots != 24:
        raise SystemExit(f"expected 60 classes and 24 roots, got {len(classes)} and {roots}")


def wrap(head: str, params: list[str], tail: str, indent: str) -> list[str]:
    """head(params)tail on one line, or one parameter per line when that is too long."""
    one = f"{indent}{head}({', '.join(params)}){tail}"
    if len(one) <= 110 or len(params) < 2:
        return [one]
    pad = indent + " " * (len(head) + 1)
    lines = [f"{indent}{head}({params[0]},"]
    lines += [f"{pad}{p}," for p in params[1:-1]]
    lines.append(f"{pad}{params[-1]}){tail}")
    return lines


HEADER_NOTE = "// Generated by scripts/gen_schemas.py from its table: edit the table and regenerate."


def gen_header(file: str, what: str, classes: list[Cls], deps: list[str]) -> str:
    out = [HEADER_NOTE, "#pragma once", f"// Record classes of the local database: {what}.", ""]
    for d in deps:
        out.append(f'#include "quorvel/realm/schemas_{d}.h"')
    out += [
        '#include "platform/objectdb/schema.h"',
        "",
        "#include <QByteArray>",
        "#include <QList>",
        "#include <QString>",
        "#include <QStringList>",
        "",
        "#include <optional>",
        "#include <utility>",
        "",
    ]
    for c in classes:
        out += gen_class_decl(c)
    return "\n".join(out).rstrip() + "\n"


def gen_class_decl(c: Cls) -> list[str]:
    o = [f"// {c.summary[0].upper() + c.summary[1:]}.", f"class {c.name} : public objectdb::Object {{", "public:"]
    pos = c.positional
    named = c.named
    if named:
        o.append("    // Every optional value, link and list, for designated initialisers: {.note = \"...\"}.")
        o.append("    struct Named {")
        for p in named:
            o.append(f"        {p.cpp} {p.name}{{}};")
        o.append("    };")
        o.append("")
    params = [p.param(p.name) for p in pos]
    if pos:
        o += wrap(f"{'explicit ' if len(pos) == 1 else ''}{c.name}", params, ";", "    ")
        if named:
            o += wrap(c.name, params + ["Named named"], ";", "    ")
    else:
        # Nothing is required: the empty constructor is the public one.
        o.append(f"    {c.name}() = default;")
        o.append(f"    explicit {c.name}(Named named);")
    o.append("")
    o.append(f"    static const objectdb::Schema<{c.name}>& schema();")
    o.append(f"    const objectdb::Schema<{c.name}>& objectSchema() const {{ return schema(); }}")
    # Out of line: defined here, every file that sees the class would build the codec's templates.
    o.append(f"    static objectdb::json toEJson(const {c.name}& record);")
    o.append(f"    static {c.name} fromEJson(const objectdb::json& json);")
    if c.helpers:
        o.append("")
        for h in c.helpers:
            o.append(f"    {h}")
    o.append("")
    for p in c.props:
        m = f"m_{p.name}"
        if p.is_list:
            o.append(f"    {p.cpp}& {p.name}() {{ return {m}; }}")
            o.append(f"    const {p.cpp}& {p.name}() const {{ return {m}; }}")
        else:
            o.append(f"    {p.getter_type()} {p.name}() const {{ return {m}; }}")
            if p.kind == "link":
                o.append(f"    {p.cpp}& {p.name}() {{ return {m}; }}")
            o.append(f"    void set{p.cap}({p.cpp} v) {{ {m} = {p.moved('v')}; }}")
    if c.extras:
        o.append("")
        for e in c.extras:
            o.append(f"    {e}")
    o.append("")
    o.append("private:")
    o.append("    friend class objectdb::Access;")
    if pos:
        o.append(f"    {c.name}() = default;")
    for p in c.props:
        o.append(f"    {p.cpp} m_{p.name}{{}};")
    o.append("};")
    o.append("")
    return o


def gen_source(file: str, classes: list[Cls]) -> str:
    out = [HEADER_NOTE, f'#include "quorvel/realm/schemas_{file}.h"', "", "#include <utility>", ""]
    for c in classes:
        out += gen_class_defs(c)
    return "\n".join(out).rstrip() + "\n"


def gen_class_defs(c: Cls) -> list[str]:
    o = []
    pos = c.positional
    named = c.named
    params = [p.param(p.name) for p in pos]
    pos_inits = [f"m_{p.name}({p.moved(p.name)})" for p in pos]
    if pos:
        o += wrap(f"{c.name}::{c.name}", params, "", "")
        o.append("    : " + ",\n      ".join(pos_inits))
        o.append("{")
        o.append("}")
        o.append("")
    if named:
        # Members are declared in schema order, so the initialisers run in schema order too.
        inits = [f"m_{p.name}({p.moved(p.name)})" if p.positional else f"m_{p.name}(std::move(named.{p.name}))"
                 for p in c.props]
        o += wrap(f"{c.name}::{c.name}", params + ["Named named"], "", "")
        o.append("    : " + ",\n      ".join(inits))
        o.append("{")
        o.append("}")
        o.append("")
    o.append(f"objectdb::json {c.name}::toEJson(const {c.name}& record)")
    o.append("{")
    o.append("    return objectdb::toEJson(record);")
    o.append("}")
    o.append("")
    o.append(f"{c.name} {c.name}::fromEJson(const objectdb::json& json)")
    o.append("{")
    o.append(f"    return objectdb::fromEJson<{c.name}>(json);")
    o.append("}")
    o.append("")
    o.append(f"const objectdb::Schema<{c.name}>& {c.name}::schema()")
    o.append("{")
    kind = "Root" if c.kind == "root" else "Part"
    o.append(f"    static const objectdb::Schema<{c.name}> s =")
    o.append(f'        objectdb::Schema<{c.name}>("{c.name}", objectdb::Kind::{kind})')
    for i, p in enumerate(c.props):
        flag = ""
        if p.pk:
            flag = f", objectdb::Schema<{c.name}>::PrimaryKey"
        elif p.indexed:
            flag = f", objectdb::Schema<{c.name}>::Indexed"
        end = ";" if i == len(c.props) - 1 else ""
        o.append(f'            .property("{p.name}", &{c.name}::m_{p.name}{flag}){end}')
    o.append("    return s;")
    o.append("}")
    o.append("")
    return o


def generate(root: str) -> dict[str, str]:
    """Every generated file (path under root → text), formatted as the tree is."""
    files, classes = parse()
    check(classes)
    by_name = {c.name: c for c in classes}
    out: dict[str, str] = {}
    for file, what in files:
        cls = [c for c in classes if c.file == file]
        deps = sorted({by_name[p.target].file for c in cls for p in c.props
                       if p.target and by_name[p.target].file != file})
        out[os.path.join(root, f"schemas_{file}.h")] = gen_header(file, what, cls, deps)
        out[os.path.join(root, f"schemas_{file}.cpp")] = gen_source(file, cls)
    agg = [HEADER_NOTE, "#pragma once",
           "// All 60 record classes of the local database.", ""]
    agg += [f'#include "quorvel/realm/schemas_{f}.h"' for f, _ in files]
    out[os.path.join(root, "schemas.h")] = "\n".join(agg) + "\n"
    # The tree follows .clang-format; generated files too. Formatted through stdin under the
    # file's own path, so the project's style applies without touching the file.
    if not shutil.which("clang-format"):
        raise SystemExit("clang-format is needed to write the files as the tree formats them")
    for path, text in out.items():
        out[path] = subprocess.run(["clang-format", f"--assume-filename={path}"], input=text, text=True,
                                   capture_output=True, check=True).stdout
    return out


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "quorvel", "realm")
    if sys.argv[1:] == ["--check"]:
        stale = []
        for path, text in generate(root).items():
            try:
                with open(path, encoding="utf-8") as f:
                    same = f.read() == text
            except FileNotFoundError:
                same = False
            if not same:
                stale.append(os.path.relpath(path, os.path.join(root, "..", "..")))
        if stale:
            print("generated files differ from scripts/gen_schemas.py (edit the table, not the files):",
                  *stale, sep="\n  ", file=sys.stderr)
            sys.exit(1)
        return
    if sys.argv[1:]:
        raise SystemExit("usage: gen_schemas.py [--check]")
    os.makedirs(root, exist_ok=True)
    written = generate(root)
    for path, text in written.items():
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"wrote {len(written)} files", file=sys.stderr)


if __name__ == "__main__":
    main()
