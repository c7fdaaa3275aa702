<?xml version="1.0" encoding="UTF-8"?>
<!-- The program's delivery note (root Albaran) as a UBL 2.1 despatch
     advice: the firm despatches, the customer receives at its delivery
     address, one despatch line per line of the note with the customer
     order line it serves. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns="urn:oasis:names:specification:ubl:schema:xsd:DespatchAdvice-2"
    xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
    xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2">
  <xsl:output method="xml" encoding="UTF-8" indent="yes"/>
  <xsl:strip-space elements="*"/>

  <xsl:template match="/Albaran">
    <DespatchAdvice>
      <cbc:UBLVersionID>2.1</cbc:UBLVersionID>
      <cbc:ID><xsl:value-of select="normalize-space(NumeroAlbaran)"/></cbc:ID>
      <cbc:UUID><xsl:value-of select="normalize-space(UUID)"/></cbc:UUID>
      <cbc:IssueDate><xsl:value-of select="normalize-space(Fecha)"/></cbc:IssueDate>
      <xsl:if test="normalize-space(Hora) != ''">
        <cbc:IssueTime><xsl:value-of select="normalize-space(Hora)"/></cbc:IssueTime>
      </xsl:if>
      <cbc:DespatchAdviceTypeCode>delivery</cbc:DespatchAdviceTypeCode>
      <xsl:if test="normalize-space(Observaciones) != ''">
        <cbc:Note><xsl:value-of select="Observaciones"/></cbc:Note>
      </xsl:if>
      <cbc:LineCountNumeric><xsl:value-of select="Lineas/@Cantidad"/></cbc:LineCountNumeric>
      <cac:DespatchSupplierParty>
        <xsl:if test="normalize-space(Emisor/CodigoAlternativo) != ''">
          <cbc:CustomerAssignedAccountID><xsl:value-of select="normalize-space(Emisor/CodigoAlternativo)"/></cbc:CustomerAssignedAccountID>
        </xsl:if>
        <xsl:apply-templates select="Emisor" mode="parte"/>
      </cac:DespatchSupplierParty>
      <cac:DeliveryCustomerParty>
        <xsl:if test="normalize-space(Receptor/Codigo) != ''">
          <cbc:SupplierAssignedAccountID><xsl:value-of select="normalize-space(Receptor/Codigo)"/></cbc:SupplierAssignedAccountID>
        </xsl:if>
        <xsl:apply-templates select="Receptor" mode="parte"/>
      </cac:DeliveryCustomerParty>
      <cac:Shipment>
        <cbc:ID><xsl:value-of select="normalize-space(NumeroAlbaran)"/></cbc:ID>
        <xsl:if test="normalize-space(Entrega/Codigo) != '' or normalize-space(Entrega/Direccion) != ''">
          <cac:Delivery>
            <cac:DeliveryAddress>
              <xsl:if test="normalize-space(Entrega/Codigo) != ''">
                <cbc:ID><xsl:value-of select="normalize-space(Entrega/Codigo)"/></cbc:ID>
              </xsl:if>
              <xsl:call-template name="direccion">
                <xsl:with-param name="d" select="Entrega"/>
              </xsl:call-template>
            </cac:DeliveryAddress>
            <xsl:if test="normalize-space(Entrega/Nombre) != ''">
              <cac:DeliveryParty>
                <xsl:if test="normalize-space(Entrega/CIF) != ''">
                  <cac:PartyIdentification><cbc:ID><xsl:value-of select="normalize-space(Entrega/CIF)"/></cbc:ID></cac:PartyIdentification>
                </xsl:if>
                <cac:PartyName><cbc:Name><xsl:value-of select="Entrega/Nombre"/></cbc:Name></cac:PartyName>
              </cac:DeliveryParty>
            </xsl:if>
          </cac:Delivery>
        </xsl:if>
      </cac:Shipment>
      <xsl:apply-templates select="Lineas/Linea"/>
    </DespatchAdvice>
  </xsl:template>

  <!-- A party: its tax id, name, address, tax scheme and contact. -->
  <xsl:template match="*" mode="parte">
    <cac:Party>
      <xsl:if test="normalize-space(CIF) != ''">
        <cac:PartyIdentification><cbc:ID schemeName="NIF"><xsl:value-of select="normalize-space(CIF)"/></cbc:ID></cac:PartyIdentification>
      </xsl:if>
      <xsl:if test="normalize-space(RazonSocial) != ''">
        <cac:PartyName><cbc:Name><xsl:value-of select="RazonSocial"/></cbc:Name></cac:PartyName>
      </xsl:if>
      <cac:PostalAddress>
        <xsl:call-template name="direccion">
          <xsl:with-param name="d" select="."/>
        </xsl:call-template>
      </cac:PostalAddress>
      <xsl:if test="normalize-space(CIF) != ''">
        <cac:PartyTaxScheme>
          <cbc:CompanyID><xsl:value-of select="normalize-space(CIF)"/></cbc:CompanyID>
          <cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>
        </cac:PartyTaxScheme>
      </xsl:if>
      <xsl:if test="normalize-space(PersonaContacto) != '' or normalize-space(Telefono) != '' or normalize-space(Fax) != ''">
        <cac:Contact>
          <xsl:if test="normalize-space(PersonaContacto) != ''"><cbc:Name><xsl:value-of select="PersonaContacto"/></cbc:Name></xsl:if>
          <xsl:if test="normalize-space(Telefono) != ''"><cbc:Telephone><xsl:value-of select="normalize-space(Telefono)"/></cbc:Telephone></xsl:if>
          <xsl:if test="normalize-space(Fax) != ''"><cbc:Telefax><xsl:value-of select="normalize-space(Fax)"/></cbc:Telefax></xsl:if>
        </cac:Contact>
      </xsl:if>
    </cac:Party>
  </xsl:template>

  <!-- The address elements of a party or of the delivery point. -->
  <xsl:template name="direccion">
    <xsl:param name="d"/>
    <xsl:if test="normalize-space($d/Direccion) != ''"><cbc:StreetName><xsl:value-of select="$d/Direccion"/></cbc:StreetName></xsl:if>
    <xsl:if test="normalize-space($d/Poblacion) != ''"><cbc:CityName><xsl:value-of select="$d/Poblacion"/></cbc:CityName></xsl:if>
    <xsl:if test="normalize-space($d/CodigoPostal) != ''"><cbc:PostalZone><xsl:value-of select="normalize-space($d/CodigoPostal)"/></cbc:PostalZone></xsl:if>
    <xsl:if test="normalize-space($d/Provincia) != ''"><cbc:CountrySubentity><xsl:value-of select="$d/Provincia"/></cbc:CountrySubentity></xsl:if>
    <xsl:if test="normalize-space($d/CodigoProvincia) != ''"><cbc:CountrySubentityCode><xsl:value-of select="normalize-space($d/CodigoProvincia)"/></cbc:CountrySubentityCode></xsl:if>
    <xsl:if test="normalize-space($d/Pais) != ''"><cac:Country><cbc:Name><xsl:value-of select="$d/Pais"/></cbc:Name></cac:Country></xsl:if>
  </xsl:template>

  <!-- A line of the note: the quantity delivered, the customer order line
       it serves (its own line number when it serves none), the article. -->
  <xsl:template match="Linea">
    <cac:DespatchLine>
      <cbc:ID><xsl:value-of select="normalize-space(ID)"/></cbc:ID>
      <cbc:DeliveredQuantity><xsl:value-of select="normalize-space(Cantidad)"/></cbc:DeliveredQuantity>
      <cac:OrderLineReference>
        <xsl:choose>
          <xsl:when test="normalize-space(SuLineaPedido) != ''"><cbc:LineID><xsl:value-of select="normalize-space(SuLineaPedido)"/></cbc:LineID></xsl:when>
          <xsl:when test="normalize-space(LineaPedido) != '' and normalize-space(LineaPedido) != '0'"><cbc:LineID><xsl:value-of select="normalize-space(LineaPedido)"/></cbc:LineID></xsl:when>
          <xsl:otherwise><cbc:LineID><xsl:value-of select="normalize-space(ID)"/></cbc:LineID></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="normalize-space(LineaPedido) != '' and normalize-space(LineaPedido) != '0'">
          <cbc:SalesOrderLineID><xsl:value-of select="normalize-space(LineaPedido)"/></cbc:SalesOrderLineID>
        </xsl:if>
        <xsl:if test="normalize-space(NumeroPedido) != '' and normalize-space(NumeroPedido) != '0'">
          <cac:OrderReference>
            <xsl:choose>
              <xsl:when test="normalize-space(SuPedido) != ''"><cbc:ID><xsl:value-of select="normalize-space(SuPedido)"/></cbc:ID></xsl:when>
              <xsl:otherwise><cbc:ID><xsl:value-of select="normalize-space(NumeroPedido)"/></cbc:ID></xsl:otherwise>
            </xsl:choose>
            <cbc:SalesOrderID><xsl:value-of select="normalize-space(NumeroPedido)"/></cbc:SalesOrderID>
            <cbc:IssueDate><xsl:value-of select="normalize-space(FechaPedido)"/></cbc:IssueDate>
          </cac:OrderReference>
        </xsl:if>
      </cac:OrderLineReference>
      <cac:Item>
        <xsl:if test="normalize-space(Articulo/DescripcionAmpliada) != ''">
          <cbc:Description><xsl:value-of select="Articulo/DescripcionAmpliada"/></cbc:Description>
        </xsl:if>
        <cbc:Name><xsl:value-of select="Articulo/Descripcion"/></cbc:Name>
        <xsl:if test="normalize-space(Articulo/CodigoAlternativo) != ''">
          <cac:BuyersItemIdentification><cbc:ID><xsl:value-of select="normalize-space(Articulo/CodigoAlternativo)"/></cbc:ID></cac:BuyersItemIdentification>
        </xsl:if>
        <cac:SellersItemIdentification>
          <cbc:ID><xsl:value-of select="normalize-space(Articulo/Codigo)"/></cbc:ID>
          <xsl:if test="normalize-space(Articulo/Version) != ''">
            <cbc:ExtendedID><xsl:value-of select="normalize-space(Articulo/Version)"/></cbc:ExtendedID>
          </xsl:if>
        </cac:SellersItemIdentification>
        <xsl:if test="normalize-space(Articulo/NumeroLote) != ''">
          <cac:ItemInstance>
            <xsl:choose>
              <xsl:when test="Articulo/NumeroLote/@EsSerie = 'True'">
                <cbc:SerialID><xsl:value-of select="normalize-space(Articulo/NumeroLote)"/></cbc:SerialID>
              </xsl:when>
              <xsl:otherwise>
                <cac:LotIdentification>
                  <cbc:LotNumberID><xsl:value-of select="normalize-space(Articulo/NumeroLote)"/></cbc:LotNumberID>
                </cac:LotIdentification>
              </xsl:otherwise>
            </xsl:choose>
          </cac:ItemInstance>
        </xsl:if>
      </cac:Item>
    </cac:DespatchLine>
  </xsl:template>
</xsl:stylesheet>
