// The list dialog (MantenimientoLista) and the from-to dialog
// (SeleccionDesdeHasta): each call makes its own dialog over its own
// temporary table, shows it modally, reads the table back into text, drops
// the table and frees the dialog. They are also the door's answers to the
// lower layers (TPuertaPantallasComunes).
#include "common/services/TfGENEINIC.h"

#include "common/dialogs/TfGENEMLIS.h"
#include "common/services/Aspecto.h"
#include "common/services/PuertaPantallasComunes.h"
#include "data/SeparadoresClave.h"
#include "data/TModuloDatos.h"
#include "data/TZRBDBGrid.h"
#include "data/TZRBTable.h"
#include "helpers/Mensajes.h"
#include "platform/dataset/FallosTolerados.h"
#include "helpers/NombresTipos.h"
#include "helpers/Textos.h"
#include "platform/widgets/ManejoExcepciones.h"
#include "platform/widgets/TCursorEspera.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

using fw::dataset::TField;

namespace geneinicListas {

// Separates the rows in the data texts, and also the lines of a table definition.
const QString kCRLF = QStringLiteral("\r\n");
// The key field of both temporary tables. It is their first field, so the caller's fields begin at
// index 1, and its column is hidden.
const QString kLinea = QStringLiteral("GENEMLISLinea");

QString Parametro(const QString& Nombre, const QString& Parametros)
{
    QString valor;
    ValorParametro(Nombre, Parametros, valor);
    return valor;
}

// Indices start at 0, and a part beyond the end is empty, so a definition may leave out its last
// parts: part 4 of "Codigo,ftString,10" is "". A separator inside a value cannot be told from a
// real one.
QString Parte(const QString& Texto, int Indice, QChar Separador)
{
    return Texto.section(Separador, Indice, Indice);
}

// Blanks around the number are accepted and a sign is kept, so "-1" stays -1, a size the field
// definitions use to hide a column.
int EnteroOCero(const QString& Texto)
{
    bool ok = false;
    const int v = Texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Formato "left,top,width,height" (one trailing ";" ignored; a number that
// does not read is 0) becomes the geometry of the dialog about to be made.
void FijarGeometria(const QString& Formato)
{
    QString f = Formato.trimmed();
    if (f.endsWith(u';'))
        f.chop(1);
    // The geometry is reached through the class, not through a dialog, so it has to be written
    // before the dialog is constructed.
    TGeometriaDialogo& g = TfGENEMLIS::Geometria();
    g.Left = EnteroOCero(Parte(f, 0, u','));
    g.Top = EnteroOCero(Parte(f, 1, u','));
    g.Width = EnteroOCero(Parte(f, 2, u','));
    g.Height = EnteroOCero(Parte(f, 3, u','));
}

// A type name as the list definitions write it, made one of the names the
// table definitions know.
QString NormalizarTipo(const QString& Nombre)
{
    if (Nombre == QLatin1String("ftAnsiString"))
        return QStringLiteral("ftString");
    // These two spellings are mapped by hand. The other names go to a field type and back, which
    // leaves them in the spelling that NombreTipoCampo gives.
    if (Nombre == QLatin1String("ftSmallInt"))
        return QStringLiteral("ftSmallint");
    QString r;
    NombreTipoCampo(TipoCampoDeNombre(Nombre), r);
    return r;
}

// The dialog's table, closed and dropped; each step on its own, a failure
// of one never stops the other.
void CerrarYBorrar(TZRBTable* Tabla)
{
    if (!Tabla)
        return;
    fw::dataset::MejorEsfuerzo("the list dialog's table could not be closed", [Tabla] { Tabla->Close(); });
    fw::dataset::MejorEsfuerzo("the list dialog's table could not be dropped", [Tabla] { Tabla->DeleteTable(); });
}

QWidget* PadreListas()
{
    return VentanaPrincipalAspecto();
}

TfGENEINIC* ServiciosListas()
{
    // The services object is found by its name among the direct children of the application.
    // Without an application or such a child the result is null, and the door's answers then fall
    // back on the base class.
    return qApp ? qApp->findChild<TfGENEINIC*>(QStringLiteral("fGENEINIC"), Qt::FindDirectChildrenOnly) : nullptr;
}

// The values of fields 1 to n of the current row, joined by "|".
QString LineaFila(TZRBTable& Tabla, int NumeroCampos)
{
    QStringList valores;
    // Field 0 is the line number and is left out: a row 7, "A", "B" gives "A|B". A table with
    // fewer fields than asked for gives a shorter line.
    for (int i = 1; i <= NumeroCampos && i < Tabla.FieldCount(); ++i)
        valores << Tabla.Fields().at(i)->AsString();
    return valores.join(u'|');
}

fw::ui::TColumn ColumnaDe(const QString& NombreCampo)
{
    fw::ui::TColumn c;
    c.FieldName = NombreCampo;
    return c;
}

} // namespace geneinicListas

QString TfGENEINIC::MantenimientoLista(const QString& Parametros, const QString& Datos)
{
    using namespace geneinicListas;
    const QString modo = Parametro(QStringLiteral("Modo"), Parametros);
    // The mode is searched for words, so they can be combined: "Consulta Eliminar" sets both
    // flags.
    const bool consulta = modo.contains(QLatin1String("Consulta"));
    const bool eliminar = modo.contains(QLatin1String("Eliminar"));
    const bool sinSeleccion = modo.contains(QLatin1String("Sin Seleccion"));
    // This is also the answer of the early exits and of a cancel. A plain query starts empty,
    // meaning nothing chosen; the other modes start from the given data, so a failure does not
    // lose the caller's list.
    QString resultado = consulta && !eliminar ? QString() : Datos;

    bool esNumero = false;
    const int numeroCampos = Parametro(QStringLiteral("NumeroCampos"), Parametros).trimmed().toInt(&esNumero);
    if (!esNumero)
        return resultado;
    const QStringList todos = Parametro(QStringLiteral("DefinicionCampos"), Parametros).split(u';');
    QStringList items;
    // Takes exactly NumeroCampos definitions: surplus ones are ignored, such as the empty one
    // after a final ";", and absent ones become empty items.
    for (int i = 0; i < numeroCampos; ++i)
        items << todos.value(i);
    FijarGeometria(Parametro(QStringLiteral("Formato"), Parametros));

    // The dialog is freed on every way out of the method. Its table has to be closed and dropped
    // before that, so each return from here on is preceded by CerrarYBorrar.
    auto dialogo = std::make_unique<TfGENEMLIS>(this, PadreListas());
    TfGENEMLIS& d = *dialogo;
    d.SetCaption(Parametro(QStringLiteral("Titulo"), Parametros));
    if (consulta) {
        d.DBGrid1->ReadOnly = !eliminar;
        d.pbRestablecer->hide();
        d.pbAceptar->setText(QStringLiteral("&Conforme"));
        if (sinSeleccion) {
            d.pbAceptar->setToolTip(QString());
            d.pbCancelar->setToolTip(QStringLiteral("Abandonar"));
        } else {
            d.pbAceptar->setToolTip(QStringLiteral("Aceptar los datos seleccionados"));
            d.pbCancelar->setToolTip(QStringLiteral("Abandonar sin seleccionar ningún dato"));
            d.DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
        }
    } else {
        d.pbCancelar->setToolTip(QStringLiteral("Rechazar los datos y Abandonar"));
    }

    QStringList definicion{QStringLiteral("Tabla Temporal"), QStringLiteral("/C/1/GENEMLISLinea/ftInteger/0/*/")};
    for (int i = 0; i < items.size(); ++i) {
        int tamano = EnteroOCero(Parte(items[i], 2, u','));
        const QString tipo = NormalizarTipo(Parte(items[i], 1, u',').trimmed());
        // Memo fields as the definition names them: an engine may keep
        // texts and memos in one column type.
        if (tipo == QLatin1String("ftMemo"))
            d.CamposMemo << Parte(items[i], 0, u',').trimmed();
        // A negative size is no length but a mark; -1 hides the column further down. The table
        // still needs a real field, so texts and memos get 30 and the other types 0.
        if (tamano < 0)
            tamano = (tipo == QLatin1String("ftString") || tipo == QLatin1String("ftMemo")) ? 30 : 0;
        // The line number takes position 1, so item i becomes field i + 2 of the definition: a
        // first item "Codigo,ftString,10" gives "/C/2/Codigo/ftString/10/".
        definicion << QStringLiteral("/C/") + QString::number(i + 2) + u'/' + Parte(items[i], 0, u',').trimmed() + u'/'
                          + tipo + u'/' + QString::number(tamano) + u'/';
    }
    definicion << QStringLiteral("/I/1/<Primary>/GENEMLISLinea");
    TZRBTable* tabla = d.Temporal;
    if (!CreacionTablaOK(tabla, definicion.join(kCRLF), -1)) {
        CerrarYBorrar(tabla);
        return resultado;
    }
    tabla->Mostrar100Percent = true;
    try {
        if (!tabla->Active())
            tabla->Open();
    } catch (const std::exception& e) {
        fw::ui::MostrarExcepcion(e);
        CerrarYBorrar(tabla);
        return resultado;
    }

    // The rows, each value where its field takes it.
    {
        fw::ui::TCursorEspera cursor;
        // Splitting an empty text would give one empty line, and so a blank row in the list; empty
        // data must give no rows.
        const QStringList lineas = Datos.isEmpty() ? QStringList() : Datos.split(kCRLF);
        MostrarMensajeProgreso(QStringLiteral("ON"), QStringLiteral("Carga de datos"), QStringLiteral("Cargando..."),
                               QString());
        d.fCargando = true;
        for (int i = 0; i < lineas.size(); ++i) {
            MostrarMensajeProgreso(QString(), QStringLiteral("Carga de datos"),
                                   QStringLiteral("Cargando...") + QString::number(i + 1) + u'/'
                                       + QString::number(lineas.size()),
                                   QString());
            fw::ui::EjecutarProtegido([&] {
                tabla->Append();
                // Part j - 1 of the line goes to field j, because field 0 is the line number,
                // which gets no value here. Missing parts are written as empty texts, and parts
                // beyond the last field are ignored.
                for (int j = 1; j <= numeroCampos && j < tabla->FieldCount(); ++j) {
                    TField* campo = tabla->Fields().at(j);
                    QString valor = Parte(lineas[i], j - 1, u'|');
                    // A memo's own line breaks arrive as "·", since a real one would have ended
                    // the row when the data was split.
                    if (d.CamposMemo.contains(campo->FieldName(), Qt::CaseInsensitive))
                        valor.replace(QStringLiteral("·"), kCRLF);
                    try {
                        campo->SetAsString(valor);
                    } catch (const std::exception&) {
                        // A value the field cannot take leaves it empty.
                    }
                }
                tabla->Post();
            });
        }
        d.fCargando = false;
        fw::ui::EjecutarProtegido([&] { tabla->Refresh(); });
        MostrarMensajeProgreso(QStringLiteral("OFF"), QString(), QString(), QString());
    }

    // Read-only fields (after loading, which fills them), rules, connections
    // and the columns shown.
    QList<fw::ui::TColumn> columnas;
    // One column for each field, in the same order, so item i of the definition belongs to column
    // i + 1.
    for (int i = 0; i < tabla->FieldCount(); ++i)
        columnas << ColumnaDe(tabla->Fields().at(i)->FieldName());
    columnas[0].Visible = false;
    d.ListaReglasCalculo.clear();
    d.ListaTablasConexion.clear();
    for (int i = 0; i < items.size(); ++i) {
        const QString nombre = Parte(items[i], 0, u',').trimmed();
        TField* campo = tabla->FindField(nombre);
        if (campo && Parte(items[i], 3, u',').contains(QLatin1String("ReadOnly")))
            campo->ReadOnly = true;
        // Rules and connections are handed to the dialog together with their field: a rule R on
        // the field Importe becomes "Importe:R", and a connection C on Codigo becomes "C>Codigo".
        if (const QString regla = Parte(items[i], 4, u',').trimmed(); !regla.isEmpty())
            d.ListaReglasCalculo << nombre + u':' + regla;
        if (const QString conexion = Parte(items[i], 6, u',').trimmed(); !conexion.isEmpty())
            d.ListaTablasConexion << conexion + u'>' + nombre;
        // Hiding affects the grid alone. The field stays in the table, and its value comes back in
        // the result like the others.
        if (i + 1 < columnas.size()
            && (EnteroOCero(Parte(items[i], 2, u',')) == -1 || nombre == QLatin1String("EstiloLinea")))
            columnas[i + 1].Visible = false;
    }
    d.DBGrid1->SetColumns(columnas);
    fw::ui::EjecutarProtegido([&] { ReasignaPlantillaComponente(d.DBGrid1); });

    d.CamposTotalizadores = Parametro(QStringLiteral("CamposTotalizadores"), Parametros);
    const QString opciones = Parametro(QStringLiteral("Opciones"), Parametros);
    d.OpcionNoRedimensionarDBGrid = opciones.contains(QLatin1String("NoRedimensionarGrid"));
    const bool multiseleccion = opciones.contains(QLatin1String("Multiseleccion"));
    if (multiseleccion)
        d.DBGrid1->SetMultiSeleccion(true);
    if (opciones.contains(QLatin1String("ActivarKeyPadEnPantalla")))
        ActivarKeyPad(&d, QStringLiteral("Posicion=Derecha"));
    // A plain query never allows new rows. One with "Eliminar" does, unless the options forbid it.
    d.PermitirInsercion = !opciones.contains(QLatin1String("NoPermitirInsercion")) && !(consulta && !eliminar);

    const int respuesta = d.ShowModal();

    if (respuesta == TDialogoComun::mrOk) {
        QStringList filas;
        fw::ui::EjecutarProtegido([&] {
            // Multiple selection is tested first, so with it "Eliminar" does not return the whole
            // table. The chosen line numbers are looked up one by one, in the order the dialog
            // gives them, and a line that is not found is skipped.
            if (consulta && multiseleccion) {
                for (int linea : d.LineasSeleccionadas())
                    if (tabla->Locate(kLinea, linea))
                        filas << LineaFila(*tabla, numeroCampos);
            } else if (consulta && eliminar) {
                // The rows still in the table are the answer, so what was deleted in the dialog is
                // simply absent from it.
                for (tabla->First(); !tabla->Eof(); tabla->Next())
                    filas << LineaFila(*tabla, numeroCampos);
            } else if (consulta) {
                // Reads the row the table stands on when the dialog closes; the position must not
                // be moved between ShowModal and this point.
                filas << LineaFila(*tabla, numeroCampos);
            } else {
                for (tabla->First(); !tabla->Eof(); tabla->Next())
                    filas << LineaFila(*tabla, numeroCampos);
            }
        });
        // Replaces the initial value even when there are no rows, so accepting an emptied list
        // returns an empty text.
        resultado = filas.join(kCRLF);
    } else if (!consulta) {
        // Cancelling an edit gives two outcomes: "SI" returns an empty list, another answer
        // returns the data as given. A cancelled query does not ask and keeps its initial value.
        QString blanco;
        MensajeConfirmacion(QStringLiteral("¿Desea dejar en blanco la lista de datos?"), QStringLiteral("NO"), blanco);
        if (blanco == QLatin1String("SI"))
            resultado.clear();
    }
    // Runs on whatever is about to be returned, including the caller's own data after a cancel.
    // The early exits above do not pass through here.
    if (!resultado.isEmpty()) {
        QString r;
        QuitarCRLFFinal(resultado, r);
        resultado = r;
    }
    CerrarYBorrar(tabla);
    return resultado;
}

QString TfGENEINIC::SeleccionDesdeHasta(const QString& Parametros, const QString& Datos)
{
    using namespace geneinicListas;
    QStringList items = Parametro(QStringLiteral("DefinicionCampos"), Parametros).split(u';');
    // A definition "A;B;" must give two rows, not three. An empty item between others is kept.
    while (!items.isEmpty() && items.last().trimmed().isEmpty())
        items.removeLast();
    QStringList lineas = Datos.isEmpty() ? QStringList() : Datos.split(kCRLF);
    // From here on each item has a line at its own index, which the loops below read without
    // checking. Lines beyond the items are not shown, but stay in the text returned on cancel.
    while (lineas.size() < items.size())
        lineas << QString();
    FijarGeometria(Parametro(QStringLiteral("Formato"), Parametros));

    auto dialogo = std::make_unique<TfGENEMLIS>(this, PadreListas());
    TfGENEMLIS& d = *dialogo;
    d.TipoInterfaz = QStringLiteral("SeleccionDesdeHasta");
    d.SetCaption(Parametro(QStringLiteral("Titulo"), Parametros));
    const QString definicion = QStringList{QStringLiteral("Tabla Temporal"),
                                           QStringLiteral("/C/1/GENEMLISLinea/ftInteger/0/*/"),
                                           QStringLiteral("/C/2/Campo/ftString/100/"),
                                           QStringLiteral("/C/3/ValorDesde/ftString/100/"),
                                           QStringLiteral("/C/4/ValorHasta/ftString/100/"),
                                           QStringLiteral("/I/1/<Primary>/GENEMLISLinea")}
                                   .join(kCRLF);
    TZRBTable* tabla = d.Temporal;
    // Built before the dialog, so that it holds the values as received. The first line is
    // "Cancelar" and the given lines follow; the same text answers a failure to create the table.
    const QString cancelado = QStringLiteral("Cancelar") + kCRLF + lineas.join(kCRLF) + kCRLF;
    if (!CreacionTablaOK(tabla, definicion, -1)) {
        CerrarYBorrar(tabla);
        return cancelado;
    }
    tabla->Mostrar100Percent = true;
    d.fCargando = true;
    for (int i = 0; i < items.size(); ++i) {
        fw::ui::EjecutarProtegido([&] {
            if (!tabla->Active())
                tabla->Open();
            tabla->Append();
            QString abreviado;
            AbreviarNombre(Parte(items[i], 0, u',').trimmed(), 1, abreviado);
            // A blank after each abbreviated word: "CodigoArticulo" shows as
            // "C. Articulo".
            abreviado.replace(u'.', QStringLiteral(". "));
            tabla->FieldByName(QStringLiteral("Campo"))->SetAsString(abreviado);
            // Each line reads "from|to|limit|limit". With "10|20|0|99" the table gets 10 and 20,
            // and the rest goes to ListaValoresLimite further down.
            tabla->FieldByName(QStringLiteral("ValorDesde"))->SetAsString(Parte(lineas[i], 0, u'|'));
            tabla->FieldByName(QStringLiteral("ValorHasta"))->SetAsString(Parte(lineas[i], 1, u'|'));
            tabla->Post();
        });
    }
    d.fCargando = false;
    fw::ui::EjecutarProtegido([&] {
        if (tabla->Active())
            tabla->Refresh();
    });

    d.PermitirInsercion = false;
    d.ListaCampos = items;
    d.ListaValoresLimite.clear();
    // The limits stay out of the table and are tied to their row by position alone: entry i
    // belongs to the i-th item.
    for (int i = 0; i < items.size(); ++i)
        d.ListaValoresLimite << Parte(lineas[i], 2, u'|') + u'|' + Parte(lineas[i], 3, u'|');
    // Done after the loading loop, which still has to write this field. The user can then change
    // the two values but not the name beside them.
    if (TField* campo = tabla->FindField(QStringLiteral("Campo")))
        campo->ReadOnly = true;
    d.ListaTablasConexion.clear();
    for (const QString& item : std::as_const(items)) {
        // The connection is part 4 of the item here, while MantenimientoLista reads it from part
        // 6. One that already contains ">" is taken as it stands; otherwise the item's own field
        // name is added after it.
        const QString conexion = Parte(item, 4, u',').trimmed();
        if (conexion.isEmpty())
            continue;
        d.ListaTablasConexion << (conexion.contains(u'>') ? conexion
                                                          : conexion + u'>' + Parte(item, 0, u',').trimmed());
    }
    QList<fw::ui::TColumn> columnas;
    for (const char* nombre : {"GENEMLISLinea", "Campo", "ValorDesde", "ValorHasta"})
        columnas << ColumnaDe(QLatin1String(nombre));
    columnas[0].Visible = false;
    d.DBGrid1->SetColumns(columnas);

    const int respuesta = d.ShowModal();

    QString resultado;
    if (respuesta == TDialogoComun::mrOk) {
        fw::ui::EjecutarProtegido([&] {
            int i = 0;
            // The counter moves with the table, so each row gets back the limits it came with:
            // after changing 20 to 25 the line reads "10|25|0|99". This needs the table to be read
            // in the order it was loaded. Each line ends in a line break, the last one too.
            for (tabla->First(); !tabla->Eof(); tabla->Next(), ++i) {
                resultado += tabla->FieldByName(QStringLiteral("ValorDesde"))->AsString() + u'|'
                             + tabla->FieldByName(QStringLiteral("ValorHasta"))->AsString() + u'|'
                             + d.ListaValoresLimite.value(i) + kCRLF;
            }
        });
    } else {
        resultado = cancelado;
    }
    CerrarYBorrar(tabla);
    return resultado;
}

// ---- The door's answers ----

QString TPuertaPantallasComunes::MantenimientoLista(const QString& Parametros, const QString& Datos)
{
    TfGENEINIC* servicios = geneinicListas::ServiciosListas();
    return servicios ? servicios->MantenimientoLista(Parametros, Datos)
                     : IPuertaPantallas::MantenimientoLista(Parametros, Datos);
}

QString TPuertaPantallasComunes::SeleccionDesdeHasta(const QString& Parametros, const QString& Datos)
{
    using geneinicListas::kCRLF;
    TfGENEINIC* servicios = geneinicListas::ServiciosListas();
    // Without the services object there is no dialog to show, so the base class answers, with the
    // data as received.
    if (!servicios)
        return IPuertaPantallas::SeleccionDesdeHasta(Parametros, Datos);
    // The lower layers speak in "from|to" lines, without limits: the dialog
    // gets them with empty limits, and its lines go back without them.
    QStringList dadas;
    for (const QString& linea : Datos.split(kCRLF)) {
        QString desde, hasta;
        fw::separadoresClave::PartirDesdeHasta(linea, desde, hasta);
        dadas << desde + u'|' + hasta + QStringLiteral("||");
    }
    // Empty data is passed on as empty: the split above makes one empty line of it, which would
    // otherwise arrive as "|||".
    QStringList respuesta =
        servicios->SeleccionDesdeHasta(Parametros, Datos.isEmpty() ? QString() : dadas.join(kCRLF)).split(kCRLF);
    // The dialog's text ends in a line break, so the split leaves an empty entry at the end. It is
    // removed here, and the text returned has no final line break.
    if (!respuesta.isEmpty() && respuesta.last().isEmpty())
        respuesta.removeLast();
    // "10|25||" goes back as "10|25". The "Cancelar" line has no such ending and passes unchanged,
    // so the caller can still recognise it.
    for (QString& linea : respuesta)
        if (linea.endsWith(QLatin1String("||")))
            linea.chop(2);
    return respuesta.join(kCRLF);
}
